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
// Word-processor text measures in 3600ths of an inch.
constexpr double kWordProcessorUnitsPerInch = 3600.0;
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

std::unique_ptr<Font> WPG1::makeFont(const Wpg1TextAttributes& text, REAL em, REAL scale,
                                     INT style) {
  const REAL emSize =
      scale *
      (em > 0 ? em : static_cast<REAL>(MulDiv(text.characterHeight(), 72, screenResolution().y)));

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
  if (chosen != nullptr) status = GdipCreateFont(chosen, emSize, style, UnitPixel, &font);
  if (font == nullptr && sansSerif() != nullptr)
    status = GdipCreateFont(generic.get(), emSize, style, UnitPixel, &font);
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

// Word-processor text (5.x): characters with function codes among them.
// The codes that set how the text looks are read; the others are skipped.
constexpr std::uint8_t kAttributeOn = 0xC3;  // code, attribute, code
constexpr std::uint8_t kAttributeOff = 0xC4;
constexpr std::uint8_t kAttributeNumber = 0x3F;  // the low six bits; bit 7 says ignore this pair
constexpr std::uint8_t kAttributeIgnored = 0x80;
constexpr std::uint8_t kFontGroup = 0xD1;
constexpr std::uint8_t kFontChange = 0x01;
constexpr std::uint8_t kFillColour = 0x05;
// Both groups are read only in the one layout seen (a stop sign's word on
// BORDERS' bus picture): the font change's new size, a 16-bit word, at byte
// 32 of a group whose size field says 35, its old size at byte 5; the
// colour group's fill colour as red, green and blue at byte 14 of a group
// whose size field says 40 (white there, on a red sign).
constexpr std::uint16_t kFontChangeSize = 35;
constexpr std::size_t kNewPointSizeAt = 32;
constexpr std::uint16_t kFillColourSize = 40;
constexpr std::size_t kFillColourAt = 14;

// Which attributes are on, by their number.
enum WpAttribute : std::uint8_t {
  kExtraLarge = 0,
  kVeryLarge = 1,
  kLarge = 2,
  kSmallPrint = 3,
  kFinePrint = 4,
  kItalics = 8,
  kDoubleUnderline = 11,
  kBold = 12,
  kStrikeout = 13,
  kUnderline = 14,
  kAttributeCount = 32,
};

struct WpTextStyle {
  std::uint16_t pointSize = 0;  // 3600ths of an inch; 0 while no font change set one
  bool hasColour = false;
  ARGB colour = 0xFF000000;
  std::uint32_t attributes = 0;  // bit n: attribute n is on

  bool on(WpAttribute a) const { return (attributes >> a) & 1u; }
  // The relative sizes scale the font by the word processor's default
  // ratios; with several on, the largest counts. Superscript and
  // subscript keep the size: the bus picture's box holds its superscript
  // word at 80% (small print) of the font change's 25 points, not less.
  double sizeRatio() const {
    if (on(kExtraLarge)) return 2.0;
    if (on(kVeryLarge)) return 1.5;
    if (on(kLarge)) return 1.2;
    if (on(kSmallPrint)) return 0.8;
    if (on(kFinePrint)) return 0.6;
    return 1.0;
  }
  INT fontStyle() const {
    INT style = FontStyleRegular;
    if (on(kBold)) style |= FontStyleBold;
    if (on(kItalics)) style |= FontStyleItalic;
    if (on(kUnderline) || on(kDoubleUnderline)) style |= FontStyleUnderline;
    if (on(kStrikeout)) style |= FontStyleStrikeout;
    return style;
  }
};

struct WpText {
  std::vector<char> characters;  // ends in a zero byte
  // The look in force at the first character: one line is drawn in one
  // font, so what changes after it does not show.
  WpTextStyle style;
};

WpText wordProcessorText(const std::vector<std::uint8_t>& in) {
  constexpr std::uint8_t kFirstFixed = 0xC0, kFirstVariable = 0xD0;
  constexpr std::uint8_t kExtendedCharacter = 0xC0;  // code, character, set, code
  // Bytes of the fixed codes from 0xC0, both code bytes included.
  constexpr std::uint8_t kFixedLength[16] = {4, 9, 11, 3, 3, 5, 6, 7, 4, 5, 6, 7, 8, 9, 10, 11};
  WpText out;
  WpTextStyle current;
  bool started = false;
  auto put = [&](char c) {
    if (!started) out.style = current;
    started = true;
    out.characters.push_back(c);
  };
  std::size_t i = 0;
  while (i < in.size()) {
    const std::uint8_t b = in[i];
    if (b >= 0x20 && b < 0x80) {
      put(static_cast<char>(b));
      ++i;
    } else if (b == 0x0A) {  // hard return
      put('\n');
      ++i;
    } else if (b == 0x0D) {  // soft return: a space where the line wrapped
      put(' ');
      ++i;
    } else if (b >= kFirstVariable && b != 0xFF) {
      // Code, subcode, the size of the rest (which ends with size, subcode
      // and code again), the rest.
      if (i + 4 > in.size()) break;
      const std::uint16_t size = stream_bytes::le16(&in[i + 2]);
      const std::size_t end = i + 4 + std::size_t{size};
      if (b == kFontGroup && end <= in.size()) {
        const std::uint8_t* group = &in[i];
        if (group[1] == kFontChange && size == kFontChangeSize) {
          current.pointSize = stream_bytes::le16(group + kNewPointSizeAt);
        } else if (group[1] == kFillColour && size == kFillColourSize) {
          const std::uint8_t* rgb = group + kFillColourAt;
          current.hasColour = true;
          current.colour = 0xFF000000u | (ARGB{rgb[0]} << 16) | (ARGB{rgb[1]} << 8) | rgb[2];
        }
      }
      i = end;
    } else if (b >= kFirstFixed && b < kFirstVariable) {
      if (b == kExtendedCharacter && i + 2 < in.size() && in[i + 2] == 0 && in[i + 1] >= 0x20 &&
          in[i + 1] < 0x80)
        put(static_cast<char>(in[i + 1]));  // set 0 is ASCII
      if ((b == kAttributeOn || b == kAttributeOff) && i + 2 < in.size() && in[i + 2] == b &&
          !(in[i + 1] & kAttributeIgnored)) {
        const std::uint8_t number = in[i + 1] & kAttributeNumber;
        if (number < kAttributeCount) {
          if (b == kAttributeOn) {
            current.attributes |= 1u << number;
          } else {
            current.attributes &= ~(1u << number);
          }
        }
      }
      i += kFixedLength[b - kFirstFixed];
    } else {
      ++i;  // single-byte codes
    }
  }
  out.characters.push_back('\0');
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
  const WpText text = wordProcessorText(bytes);
  Wpg1TextLook look;
  look.style = text.style.fontStyle();
  // A font change sets the size in 3600ths of an inch, drawn in picture units.
  if (text.style.pointSize != 0)
    look.em =
        static_cast<REAL>(text.style.pointSize * (kUnitsPerInch / kWordProcessorUnitsPerInch));
  look.scale = static_cast<REAL>(text.style.sizeRatio());
  look.hasColour = text.style.hasColour;
  look.colour = text.style.colour;
  drawText(text::decodeUserText(text.characters.data()), anchor, across, StringAlignmentCenter,
           header.rotation(), look);
}

void WPG1::drawText(const std::vector<WCHAR16>& characters, GpPointF at, StringAlignment across,
                    StringAlignment upDown, double degrees, const Wpg1TextLook& look) {
  GpSolidFill* fill = nullptr;
  const ARGB colour = look.hasColour ? look.colour : paletteColor(textAttributes.colorIndex());
  const Status filled = GdipCreateSolidFill(colour, &fill);
  Brush brush(reinterpret_cast<GpBrush*>(fill), filled);
  std::unique_ptr<Font> font = makeFont(textAttributes, look.em, look.scale, look.style);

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
