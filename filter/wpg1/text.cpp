// Version-1 text: the attribute record, the font it selects, and one line of
// text drawn upright at a point.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "filter/stream/vstream.h"
#include "filter/text/text_encoding.h"
#include "filter/wpg1/wpg1.h"
#include "platform/system/windows.h"

namespace glib {

namespace {

using platform::graphics::Brush;
using platform::graphics::Font;
using platform::graphics::FontFamily;
using platform::graphics::Matrix;
using platform::graphics::StringFormat;

constexpr std::uint16_t kFontCourier = 0x0DF0;
constexpr std::uint16_t kFontHelv = 0x1150;

const WCHAR16* familyName(std::uint16_t fontId) {
  static constexpr char16_t kCourier[] = u"Courier";
  static constexpr char16_t kHelv[] = u"Helv";
  static constexpr char16_t kTimes[] = u"Times";
  const char16_t* name = fontId == kFontCourier ? kCourier : fontId == kFontHelv ? kHelv : kTimes;
  return reinterpret_cast<const WCHAR16*>(name);
}

StringAlignment alignment(std::uint8_t code) {
  switch (code) {
    case 0: return StringAlignmentNear;
    case 1: return StringAlignmentCenter;
    default: return StringAlignmentFar;
  }
}

std::unique_ptr<Matrix> newMatrix() {
  GpMatrix* native = nullptr;
  const Status status = GdipCreateMatrix(&native);
  return std::make_unique<Matrix>(native, status);
}

}  // namespace

void WPG1::handleGraphicsTextAttributes() {
  stream->read(textAttributes.bytes, Wpg1TextAttributes::kSize, 1);
}

std::unique_ptr<Font> WPG1::makeFont(const Wpg1TextAttributes& text) {
  const REAL emSize =
      static_cast<REAL>(MulDiv(text.characterHeight(), 72, screenResolution().y));

  GpFontFamily* named = nullptr;
  GdipCreateFontFamilyFromName(familyName(text.fontId()), nullptr, &named);
  FontFamily family(named);
  FontFamily generic;
  auto sansSerif = [&generic]() -> GpFontFamily* {
    if (!generic) {
      GpFontFamily* g = nullptr;
      GdipGetGenericFontFamilySansSerif(&g);
      generic.reset(g);
    }
    return generic.get();
  };

  GpFontFamily* chosen = named != nullptr ? named : sansSerif();
  GpFont* font = nullptr;
  Status status = InvalidParameter;
  if (chosen != nullptr) status = GdipCreateFont(chosen, emSize, FontStyleRegular, UnitPixel, &font);
  if (font == nullptr && sansSerif() != nullptr)
    status = GdipCreateFont(generic.get(), emSize, FontStyleRegular, UnitPixel, &font);
  if (font == nullptr) return nullptr;
  return std::make_unique<Font>(font, status);
}

void WPG1::handleGraphicsText() {
  const std::uint16_t n = stream->readWord();
  const std::uint16_t x = stream->readWord();
  const std::uint16_t y = stream->readWord();
  std::vector<char> bytes(std::size_t{n} + 1, '\0');
  if (n != 0) stream->read(bytes.data(), n, 1);
  if (graphics() == nullptr) return;

  GpSolidFill* fill = nullptr;
  const Status filled = GdipCreateSolidFill(paletteColor(textAttributes.colorIndex()), &fill);
  Brush brush(reinterpret_cast<GpBrush*>(fill), filled);
  std::unique_ptr<Font> font = makeFont(textAttributes);

  const std::vector<WCHAR16> characters = text::decodeUserText(bytes.data());

  GpStringFormat* nativeFormat = nullptr;
  const Status created = GdipCreateStringFormat(0, 0, &nativeFormat);
  StringFormat format(nativeFormat, created);
  format.check(GdipSetStringFormatAlign(nativeFormat, alignment(textAttributes.horizontalAlign())));
  format.check(GdipSetStringFormatLineAlign(nativeFormat, alignment(textAttributes.verticalAlign())));

  // The glyphs stand upright in picture pixels: the anchor goes through the
  // world transform, the text is drawn under the identity.
  std::unique_ptr<Matrix> saved = newMatrix();
  graphics()->check(GdipGetWorldTransform(graphics()->get(), saved->get()));
  GpPointF anchor{static_cast<REAL>(x), static_cast<REAL>(y)};
  saved->check(GdipTransformMatrixPoints(saved->get(), &anchor, 1));
  std::unique_ptr<Matrix> identity = newMatrix();
  graphics()->check(GdipSetWorldTransform(graphics()->get(), identity->get()));

  const GpRectF layout{anchor.X, anchor.Y, 0.0f, 0.0f};
  graphics()->check(GdipDrawString(graphics()->get(), characters.data(),
                                 static_cast<INT>(characters.size()),
                                 font ? font->get() : nullptr, &layout, nativeFormat, brush.get()));
  graphics()->check(GdipSetWorldTransform(graphics()->get(), saved->get()));
}

}  // namespace glib
