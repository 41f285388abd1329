// SPDX-License-Identifier: MIT
// Text of version-2 pictures: the text line and text block records place the
// next text, and the text data record carries its characters mixed with
// word-processor function codes, of which the font name, size and colour
// groups are read and the rest skipped.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/interpreter/units.h"
#include "filter/stream/skip.h"
#include "filter/stream/vstream.h"
#include "filter/text/text_encoding.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

// Bytes below this are characters; from here on come the function codes.
constexpr std::uint8_t kFirstCode = 0xD0;
// Single-byte codes that stand for characters in the middle of the code range.
constexpr std::uint8_t kFirstCharacterCode = 0xE3;
constexpr std::uint8_t kLastCharacterCode = 0xEF;
// Codes from here on are fixed groups: code, a fixed number of bytes, code.
constexpr std::uint8_t kFirstFixedCode = 0xF0;

constexpr std::uint8_t kFontGroup = 0xD4;
constexpr std::uint8_t kFontNameFunction = 0x1A;
constexpr std::uint8_t kFontSizeFunction = 0x1B;
constexpr std::uint8_t kColorGroup = 0xE1;
constexpr std::uint8_t kTextColorFunction = 0x16;

// A variable group: code, function, 16-bit size, contents, code. A size too
// small to hold that frame would put the closing byte at or before the size
// field and let the parser go round in place.
constexpr std::uint32_t kSmallestVariableGroup = 5;

// The font name group: flags, 35 unused bytes, the name's size, the name,
// two unused bytes; its size is the name's plus this.
constexpr std::uint32_t kFontNameUnusedBytes = 35;
constexpr std::uint32_t kFontNameFrame = 45;
constexpr std::uint32_t kMaxFontNameBytes = 60;
constexpr std::uint8_t kSizeFlagMeasure = 0x80;  // a measure byte of 1 and two bytes follow
constexpr std::uint8_t kSizeMeasurePoints = 1;
constexpr std::uint16_t kSizeKindHeight = 8;   // the word that announces the size
constexpr std::uint8_t kColorFlagWide = 0x02;  // 16-bit channels
constexpr std::uint32_t kColorUnusedBytes = 3;

// Text sizes are in 3600ths of an inch, whatever the picture's units: the
// one real label seen (a 6-point caption under a 32-pixel icon) reads 300,
// and the font descriptor beside it gives 600 for the default 12 points.
constexpr double kTextSizeUnitsPerInch = 3600.0;
// Text without a size group is set at the word processor's default size.
constexpr std::uint32_t kDefaultTextSize = 600;  // 12 points

constexpr ARGB kDefaultTextColor = 0xFF000000;

std::uint32_t fixedGroupBytes(std::uint8_t code) {
  switch (code) {
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5: return 1;
    case 0xF0:
    case 0xF6:
    case 0xF7:
    case 0xF8: return 2;
    case 0xF1:
    case 0xF9:
    case 0xFA: return 3;
    case 0xFB:
    case 0xFC: return 4;
    default: return 6;  // 0xFD to 0xFF
  }
}

char characterOf(std::uint8_t byte) {
  switch (byte) {
    case 0x80:
    case 0x81: return ' ';
    case 0xCC:
    case 0xCF: return '\n';
    default: return static_cast<char>(byte);
  }
}

// Appends one byte, growing by half again when full: a text record may
// hold a great many characters, and growing by a fixed step would copy the
// whole text for every few of them.
void appendByte(gen::string& s, char c) {
  const std::uint32_t needed = s.length() + 2;
  if (needed > s.capacity) {
    const std::uint32_t extra = std::max(s.growStep, s.capacity / 2);
    if (extra > UINT32_MAX - s.capacity) throw gen::genlib_out_of_memory();
    s.reserve(std::max(needed, s.capacity + extra));
  }
  s.appendChars(1, c);
}

// The sans-serif family is fetched once and kept while the module is loaded.
GpFontFamily* genericSansSerif() {
  static GpFontFamily* const family = [] {
    GpFontFamily* f = nullptr;
    GdipGetGenericFontFamilySansSerif(&f);
    return f;
  }();
  return family;
}

// What one text data record sets up; nothing carries over to the next.
struct TextStyle {
  gen::string fontName;
  bool bold = false;
  bool italic = false;
  std::uint32_t size = 0;  // 3600ths of an inch; 0 when no size group gave one
  platform::graphics::Brush brush;
};

void readFontName(VStream* stream, std::uint32_t groupSize, TextStyle& style) {
  stream->readByte();  // flags
  stream_bytes::skip(*stream, kFontNameUnusedBytes);
  const std::uint32_t nameBytes = stream->readWord();
  if (nameBytes + kFontNameFrame != groupSize) return;

  // 16-bit characters of which only the low byte may be set; anything else
  // (punctuation included) ends the name.
  gen::string& name = style.fontName;
  name.setLength(0);
  const std::uint32_t limit = std::min(nameBytes, kMaxFontNameBytes);
  for (std::uint32_t i = 0; i < limit; ++i) {
    const std::uint8_t byte = stream->readByte();
    if (i % 2 == 0) {
      if (byte != ' ' && !std::isalnum(byte)) break;
      name.appendChars(1, static_cast<char>(byte));
    } else if (byte != 0) {
      break;
    }
  }
  name.trimLeft();
  name.trimRight();

  // A style word at the end names a style of the family, not the family.
  const char* space = std::strrchr(name.c_str(), ' ');
  if (space == nullptr) return;
  const auto cut = static_cast<std::uint32_t>(space - name.c_str());
  if (std::strcmp(space, " Regular") == 0) {
    name.setLength(cut);
  } else if (std::strcmp(space, " Bold") == 0) {
    style.bold = true;
    name.setLength(cut);
  } else if (std::strcmp(space, " Italic") == 0) {
    style.italic = true;
    name.setLength(cut);
  }
}

void readFontSize(VStream* stream, TextStyle& style) {
  const std::uint8_t flags = stream->readByte();
  if (flags & kSizeFlagMeasure) {
    if (stream->readByte() != kSizeMeasurePoints) return;
    stream->readWord();
  }
  if (stream->readWord() != kSizeKindHeight) return;
  style.size = stream->readWord();
}

// Text is in the user's encoding.
std::vector<WCHAR16> toCharacters(const gen::string& bytes) {
  return text::decodeUserText(bytes.c_str());
}

// A font of the named family (or the generic one) at the style's size, or null.
std::unique_ptr<platform::graphics::Font> makeFont(const TextStyle& style) {
  GpFontFamily* named = nullptr;
  if (style.fontName.length() != 0) {
    std::vector<WCHAR16> name = toCharacters(style.fontName);
    name.push_back(0);
    if (GdipCreateFontFamilyFromName(name.data(), nullptr, &named) != Ok) named = nullptr;
  }

  // Sized in picture units, so the text keeps its size beside the figures.
  const std::uint32_t size = style.size != 0 ? style.size : kDefaultTextSize;
  const auto em = static_cast<REAL>(size * (kUnitsPerInch / kTextSizeUnitsPerInch));
  const INT fontStyle =
      (style.bold ? FontStyleBold : FontStyleRegular) | (style.italic ? FontStyleItalic : 0);

  GpFont* font = nullptr;
  GpFontFamily* family = named != nullptr ? named : genericSansSerif();
  if (family == nullptr || GdipCreateFont(family, em, fontStyle, UnitWorld, &font) != Ok) {
    font = nullptr;
    if (named != nullptr && genericSansSerif() != nullptr &&
        GdipCreateFont(genericSansSerif(), em, fontStyle, UnitWorld, &font) != Ok)
      font = nullptr;
  }
  if (named != nullptr) GdipDeleteFontFamily(named);
  if (font == nullptr) return nullptr;
  return std::make_unique<platform::graphics::Font>(font);
}

}  // namespace

void WPG2::handleTextLine() {
  readObjectAttributes();
  stream->readWord();  // not used
  textOrigin = readPoint();
  // The byte after the point aligns the line across its point: 0 left, 1
  // centred, 2 right (the one text line of the collections, a label
  // centred under its icon, carries 1 and the point at the picture's
  // middle). The byte after it looks like the vertical alignment, but the
  // one value seen (3) only says the label hangs from its point: set on,
  // centred on or above the point it would cover the icon's picture frame.
  // So every value hangs the text from the point, as a value nobody has
  // seen must; the four bytes after it are zero there and not read.
  textAlignment = StringAlignmentNear;
  if (stream->tell() < recordDataEnd) {
    switch (stream->readByte()) {
      case 1: textAlignment = StringAlignmentCenter; break;
      case 2: textAlignment = StringAlignmentFar; break;
      default: break;
    }
  }
}

void WPG2::handleTextBlock() {
  readObjectAttributes();
  const GpPointF first = readPoint();
  const GpPointF second = readPoint();
  // With the first point at the block's lower left this is its top left.
  textOrigin = {first.X, second.Y};
  textAlignment = StringAlignmentNear;
}

void WPG2::handleTextData(std::uint32_t dataEnd) {
  text.setLength(0);
  TextStyle style;
  GpSolidFill* fill = nullptr;
  style.brush.check(GdipCreateSolidFill(kDefaultTextColor, &fill));
  style.brush.reset(reinterpret_cast<GpBrush*>(fill));

  while (stream->tell() < dataEnd) {
    const std::uint8_t code = stream->readByte();
    if (stream->eof()) break;

    if (code < kFirstCode || (code >= kFirstCharacterCode && code <= kLastCharacterCode)) {
      appendByte(text, characterOf(code));
      continue;
    }

    if (code >= kFirstFixedCode) {
      stream_bytes::skip(*stream, fixedGroupBytes(code));
      if (stream->readByte() != code) break;
      continue;
    }

    // A variable group; what it holds is found from its start.
    const std::uint32_t start = stream->tell() - 1;
    const std::uint8_t function = stream->readByte();
    const std::uint32_t size = stream->readWord();
    if (size < kSmallestVariableGroup) break;
    if (code == kFontGroup && function == kFontNameFunction) {
      readFontName(stream, size, style);
    } else if (code == kFontGroup && function == kFontSizeFunction) {
      readFontSize(stream, style);
    } else if (code == kColorGroup && function == kTextColorFunction) {
      const std::uint8_t flags = stream->readByte();
      stream_bytes::skip(*stream, kColorUnusedBytes);
      const ARGB color = (flags & kColorFlagWide) ? readWideColor() : readColor();
      if (fill != nullptr) style.brush.check(GdipSetSolidFillColor(fill, color));
    }
    const std::uint64_t closing = std::uint64_t{start} + size - 1;
    if (closing > INT32_MAX ||
        !stream->seek(static_cast<std::int32_t>(closing), VStream::kFromStart) ||
        stream->readByte() != code)
      break;
  }

  if (text.length() == 0 || graphics() == nullptr || fill == nullptr) return;
  const auto font = makeFont(style);
  if (!font) return;
  const std::vector<WCHAR16> characters = toCharacters(text);
  if (characters.empty()) return;

  // Drawn in page space: the text reads upright whatever the world
  // transform, starting at the page position of the origin.
  GpGraphics* context = graphics()->get();
  platform::graphics::Matrix saved;
  GpMatrix* matrix = nullptr;
  graphics()->check(GdipCreateMatrix(&matrix));
  saved.reset(matrix);
  if (!saved) return;
  graphics()->check(GdipGetWorldTransform(context, saved.get()));
  GpPointF origin = textOrigin;
  graphics()->check(GdipTransformMatrixPoints(saved.get(), &origin, 1));

  platform::graphics::Matrix identity;
  matrix = nullptr;
  graphics()->check(GdipCreateMatrix(&matrix));
  identity.reset(matrix);
  if (!identity) return;
  graphics()->check(GdipSetWorldTransform(context, identity.get()));
  const GpRectF layout{origin.X, origin.Y, 0, 0};
  platform::graphics::StringFormat format;
  if (textAlignment != StringAlignmentNear) {
    GpStringFormat* created = nullptr;
    format.check(GdipCreateStringFormat(0, 0, &created));
    format.reset(created);
    format.check(GdipSetStringFormatAlign(created, textAlignment));
  }
  graphics()->check(GdipDrawString(context, characters.data(), static_cast<INT>(characters.size()),
                                   font->get(), &layout, format.get(), style.brush.get()));
  graphics()->check(GdipSetWorldTransform(context, saved.get()));
}

}  // namespace glib
