// SPDX-License-Identifier: MIT
// Version-1 text: the attribute record, the font it selects, one line of
// text drawn upright at a point, and word-processor text in a box
// (GraphicsTextType2).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "filter/interpreter/units.h"
#include "filter/stream/little_endian.h"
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
  const REAL emSize = static_cast<REAL>(MulDiv(text.characterHeight(), 72, screenResolution().y));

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
  if (chosen != nullptr)
    status = GdipCreateFont(chosen, emSize, FontStyleRegular, UnitPixel, &font);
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
  drawText(text::decodeUserText(bytes.data()), GpPointF{static_cast<REAL>(x), static_cast<REAL>(y)},
           alignment(textAttributes.horizontalAlign()), alignment(textAttributes.verticalAlign()),
           0);
}

namespace {

// The header of a GraphicsTextType2 record: rotation, the length of the
// text, the box the text stands in (lower left, upper right), the character
// cell and the alignment of the text in its box; the text follows it.
struct TextType2Header {
  static constexpr std::uint32_t kSize = 21;
  std::uint8_t bytes[kSize] = {};

  std::int16_t rotation() const {  // degrees
    return static_cast<std::int16_t>(stream_bytes::le16(bytes));
  }
  std::uint16_t length() const { return stream_bytes::le16(bytes + 6); }
  std::int16_t coordinate(int i) const {
    return static_cast<std::int16_t>(stream_bytes::le16(bytes + 8 + 2 * i));
  }
  std::uint8_t alignment() const { return bytes[20]; }
};

// Word-processor text (5.x): characters with function codes among them; the
// characters are kept, the codes skipped.
std::vector<char> wordProcessorCharacters(const std::vector<std::uint8_t>& in) {
  constexpr std::uint8_t kFirstFixed = 0xC0, kFirstVariable = 0xD0;
  constexpr std::uint8_t kExtendedCharacter = 0xC0;  // code, character, set, code
  // Bytes of the fixed codes from 0xC0, both code bytes included.
  constexpr std::uint8_t kFixedLength[16] = {4, 9, 11, 3, 3, 5, 6, 7, 4, 5, 6, 7, 8, 9, 10, 11};
  std::vector<char> out;
  std::size_t i = 0;
  while (i < in.size()) {
    const std::uint8_t b = in[i];
    if (b >= 0x20 && b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else if (b == 0x0A) {  // hard return
      out.push_back('\n');
      ++i;
    } else if (b == 0x0D) {  // soft return: a space where the line wrapped
      out.push_back(' ');
      ++i;
    } else if (b >= kFirstVariable && b != 0xFF) {
      // Code, subcode, the size of the rest (which ends with size, subcode
      // and code again), the rest.
      if (i + 4 > in.size()) break;
      i += 4 + std::size_t{stream_bytes::le16(&in[i + 2])};
    } else if (b >= kFirstFixed && b < kFirstVariable) {
      if (b == kExtendedCharacter && i + 2 < in.size() && in[i + 2] == 0 && in[i + 1] >= 0x20 &&
          in[i + 1] < 0x80)
        out.push_back(static_cast<char>(in[i + 1]));  // set 0 is ASCII
      i += kFixedLength[b - kFirstFixed];
    } else {
      ++i;  // single-byte codes
    }
  }
  out.push_back('\0');
  return out;
}

}  // namespace

void WPG1::handleGraphicsTextType2() {
  TextType2Header header;
  if (stream->read(header.bytes, TextType2Header::kSize, 1) != 1) return;
  // The text is the record's: no further than its end.
  const std::uint32_t position = stream->tell();
  const std::uint32_t room = recordDataEnd > position ? recordDataEnd - position : 0;
  std::vector<std::uint8_t> bytes(std::min<std::uint32_t>(header.length(), room));
  if (!bytes.empty() &&
      stream->read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1) != 1)
    return;
  if (graphics() == nullptr) return;

  // The box goes through the transformation matrix, which places such text
  // (a real stop sign's word stands in its box only so), as it places ellipses.
  const GpPointF low = transform.apply(header.coordinate(0), header.coordinate(1));
  const GpPointF high = transform.apply(header.coordinate(2), header.coordinate(3));
  // Near, centre or far of the box across; centred in it up and down.
  const StringAlignment across = alignment(header.alignment());
  const REAL x = across == StringAlignmentNear     ? std::min(low.X, high.X)
                 : across == StringAlignmentCenter ? (low.X + high.X) / 2
                                                   : std::max(low.X, high.X);
  const GpPointF anchor{x, (low.Y + high.Y) / 2};
  const std::vector<char> characters = wordProcessorCharacters(bytes);
  drawText(text::decodeUserText(characters.data()), anchor, across, StringAlignmentCenter,
           header.rotation());
}

void WPG1::drawText(const std::vector<WCHAR16>& characters, GpPointF at, StringAlignment across,
                    StringAlignment upDown, double degrees) {
  GpSolidFill* fill = nullptr;
  const Status filled = GdipCreateSolidFill(paletteColor(textAttributes.colorIndex()), &fill);
  Brush brush(reinterpret_cast<GpBrush*>(fill), filled);
  std::unique_ptr<Font> font = makeFont(textAttributes);

  GpStringFormat* nativeFormat = nullptr;
  const Status created = GdipCreateStringFormat(0, 0, &nativeFormat);
  StringFormat format(nativeFormat, created);
  format.check(GdipSetStringFormatAlign(nativeFormat, across));
  format.check(GdipSetStringFormatLineAlign(nativeFormat, upDown));

  // The glyphs stand upright in picture pixels (turned counter-clockwise by
  // degrees about the anchor): the anchor goes through the world transform,
  // the text is drawn under the identity or the turn.
  std::unique_ptr<Matrix> saved = newMatrix();
  graphics()->check(GdipGetWorldTransform(graphics()->get(), saved->get()));
  GpPointF anchor = at;
  saved->check(GdipTransformMatrixPoints(saved->get(), &anchor, 1));
  std::unique_ptr<Matrix> upright = newMatrix();
  GpPointF layoutAt = anchor;
  if (degrees != 0) {
    // Picture y grows downwards, so a counter-clockwise turn is by -degrees.
    const double r = -degrees * (std::numbers::pi / 180.0);
    const auto c = static_cast<REAL>(std::cos(r)), s = static_cast<REAL>(std::sin(r));
    GpMatrix* turn = nullptr;
    upright->check(GdipCreateMatrix2(c, s, -s, c, anchor.X, anchor.Y, &turn));
    upright = std::make_unique<Matrix>(turn, Ok);
    layoutAt = {0, 0};
  }
  graphics()->check(GdipSetWorldTransform(graphics()->get(), upright->get()));

  const GpRectF layout{layoutAt.X, layoutAt.Y, 0.0f, 0.0f};
  graphics()->check(
      GdipDrawString(graphics()->get(), characters.data(), static_cast<INT>(characters.size()),
                     font ? font->get() : nullptr, &layout, nativeFormat, brush.get()));
  graphics()->check(GdipSetWorldTransform(graphics()->get(), saved->get()));
}

}  // namespace glib
