// SPDX-License-Identifier: MIT
// layoutString: code points to glyphs of the font's face (or a fallback
// face), broken into lines at line feeds and, in a layout rectangle with a
// width, at spaces; lines placed by the string format's alignments.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "platform/graphics/text/font.h"
#include "platform/graphics/text/font_lookup.h"
#include "platform/graphics/text/reference_font.h"
#include "platform/graphics/text/text_run.h"
#include "platform/graphics/text/utf.h"

namespace platform::graphics::text {

namespace {

// The longest string laid out, in UTF-16 units. Strings come from picture
// files; every glyph costs a few dozen bytes here and in the recording.
constexpr std::size_t kMaxStringUnits = std::size_t{1} << 20;

// Line metrics of a face as fractions of the em.
struct FaceMetrics {
  double ascent = 0.8, descent = 0.2, lineSpacing = 1.15;
  double underlinePosition = -0.1, underlineThickness = 0.05;  // centre, below the baseline if < 0
  double strikeoutPosition = 0.3, strikeoutThickness = 0.05;   // top of the bar above the baseline
};

FaceMetrics readMetrics(FT_Face face) {
  FaceMetrics m;
  if (face == nullptr || face->units_per_EM == 0) return m;
  const double upem = face->units_per_EM;
  m.ascent = face->ascender / upem;
  m.descent = -face->descender / upem;
  m.lineSpacing = face->height / upem;
  if (m.lineSpacing <= 0) m.lineSpacing = m.ascent + m.descent;
  if (m.lineSpacing <= 0) m.lineSpacing = 1.15;
  if (face->underline_thickness > 0) {
    m.underlinePosition = face->underline_position / upem;
    m.underlineThickness = face->underline_thickness / upem;
  }
  m.strikeoutThickness = m.underlineThickness;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    m.strikeoutPosition = os2->yStrikeoutPosition / upem;
    m.strikeoutThickness = os2->yStrikeoutSize / upem;
  }
  return m;
}

// One laid-out character.
struct Item {
  std::uint32_t face = 0;
  std::uint32_t glyph = 0;
  bool blank = false;  // no glyph at all (a control character)
  bool space = false;  // a place where a line may wrap
  double advance = 0;  // em fractions, as all metrics here
  cairo_text_extents_t ink{};
};

struct Line {
  std::size_t begin = 0, end = 0;  // items
};

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Glyph ids of code points in one face; 0 where the face has none.
void mapCodePoints(cairo_scaled_font_t* font, const std::vector<char32_t>& cps,
                   std::vector<std::uint32_t>& ids) {
  ids.assign(cps.size(), 0);
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  if (face == nullptr) return;
  for (std::size_t i = 0; i < cps.size(); ++i) ids[i] = FT_Get_Char_Index(face, cps[i]);
  cairo_ft_scaled_font_unlock_face(font);
}

std::uint32_t glyphIn(cairo_scaled_font_t* font, char32_t c) {
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  if (face == nullptr) return 0;
  std::uint32_t id = FT_Get_Char_Index(face, c);
  cairo_ft_scaled_font_unlock_face(font);
  return id;
}

// The faces of one layout with their reference fonts.
class FaceSet {
 public:
  bool add(FaceRef face) {
    ScaledFontPtr font(createReferenceFont(face.get()));
    if (font.get() == nullptr) return false;
    faces.push_back(std::move(face));
    fonts.push_back(std::move(font));
    return true;
  }
  std::uint32_t indexOf(const FaceRef& face) {
    for (std::size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == face) return static_cast<std::uint32_t>(i);
    if (!add(face)) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(faces.size() - 1);
  }
  std::vector<FaceRef> faces;
  std::vector<ScaledFontPtr> fonts;
};

bool finiteRect(const GpRectF& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) &&
         std::isfinite(r.Height);
}

void unite(GpRectF& acc, bool& any, double x, double y, double w, double h) {
  if (!any) {
    acc = GpRectF{static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                  static_cast<REAL>(h)};
    any = true;
    return;
  }
  const double x0 = std::min<double>(acc.X, x), y0 = std::min<double>(acc.Y, y);
  const double x1 = std::max<double>(double{acc.X} + acc.Width, x + w);
  const double y1 = std::max<double>(double{acc.Y} + acc.Height, y + h);
  acc = GpRectF{static_cast<REAL>(x0), static_cast<REAL>(y0), static_cast<REAL>(x1 - x0),
                static_cast<REAL>(y1 - y0)};
}

// Visual lines of items: hard breaks between them, and with a wrap width,
// greedy breaks after spaces (or within a word longer than the width).
std::vector<Line> breakLines(const std::vector<Item>& items,
                             const std::vector<std::size_t>& hardEnds, double wrapWidth) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  for (std::size_t hardEnd : hardEnds) {
    if (wrapWidth <= 0) {
      lines.push_back({begin, hardEnd});
    } else {
      std::size_t lineBegin = begin;
      std::size_t wrapAt = begin;  // start of the word after the last space run
      double pen = 0;              // advance from lineBegin to the current item
      for (std::size_t i = begin; i < hardEnd; ++i) {
        const Item& item = items[i];
        if (item.space) {
          pen += item.advance;
          wrapAt = i + 1;
          continue;
        }
        if (pen + item.advance > wrapWidth && i > lineBegin) {
          const std::size_t at = wrapAt > lineBegin ? wrapAt : i;
          lines.push_back({lineBegin, at});
          lineBegin = at;
          wrapAt = at;
          pen = 0;
          for (std::size_t k = at; k < i; ++k) pen += items[k].advance;
        }
        pen += item.advance;
      }
      lines.push_back({lineBegin, hardEnd});
    }
    begin = hardEnd;
  }
  return lines;
}

double lineWidth(const std::vector<Item>& items, const Line& line, bool measureTrailingSpaces) {
  std::size_t end = line.end;
  if (!measureTrailingSpaces)
    while (end > line.begin && (items[end - 1].space || items[end - 1].blank)) --end;
  double w = 0;
  for (std::size_t i = line.begin; i < end; ++i) w += items[i].advance;
  return w;
}

double alignedStart(StringAlignment align, double origin, double extent, double size) {
  // With no extent (an empty layout rectangle) the alignment is around the
  // origin: near starts at it, centre straddles it, far ends at it.
  switch (align) {
    case StringAlignmentCenter: return origin + (extent - size) / 2;
    case StringAlignmentFar: return origin + extent - size;
    default: return origin;
  }
}

Status layout(const WCHAR16* text, int length, const GpFont* font, const GpRectF& rect,
              const GpStringFormat* format, float dpi, Run& out) {
  if (text == nullptr || font == nullptr || length < -1 || !finiteRect(rect) ||
      !std::isfinite(dpi) || dpi <= 0 || font->face.get() == nullptr)
    return InvalidParameter;
  std::size_t units = 0;
  if (length == -1) {
    while (units <= kMaxStringUnits && text[units] != 0) ++units;
  } else {
    units = static_cast<std::size_t>(length);
  }
  if (units > kMaxStringUnits) return OutOfMemory;

  const double em = emSizeInWorldUnits(*font, dpi);
  if (!std::isfinite(em) || em <= 0) return InvalidParameter;
  if (!std::isfinite(static_cast<float>(em))) return ValueOverflow;

  const INT flags = format != nullptr ? format->flags : 0;
  const StringAlignment align = format != nullptr ? format->align : StringAlignmentNear;
  const StringAlignment lineAlign = format != nullptr ? format->lineAlign : StringAlignmentNear;
  // A negative extent is taken as none.
  const double rectW = std::max<double>(rect.Width, 0);
  const double rectH = std::max<double>(rect.Height, 0);

  Run run;
  run.emSize = static_cast<REAL>(em);
  run.family = font->family;
  run.style = font->style;
  const std::vector<char32_t> cps = decodeUtf16(text, units);
  run.utf8 = encodeUtf8(cps);
  run.ink = run.layout = GpRectF{rect.X, rect.Y, 0, 0};

  FaceSet faces;
  if (!faces.add(font->face)) return GenericError;
  FaceMetrics metrics;
  {
    FT_Face face = cairo_ft_scaled_font_lock_face(faces.fonts[0].get());
    metrics = readMetrics(face);
    if (face != nullptr) cairo_ft_scaled_font_unlock_face(faces.fonts[0].get());
  }

  // Characters, with the ends of hard lines.
  std::vector<char32_t> chars;
  std::vector<std::size_t> hardEnds;
  chars.reserve(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (isLineBreak(cps[i])) {
      if (cps[i] == U'\r' && i + 1 < cps.size() && cps[i + 1] == U'\n') ++i;
      hardEnds.push_back(chars.size());
      continue;
    }
    chars.push_back(cps[i] == U'\t' ? U' ' : cps[i]);
  }
  hardEnds.push_back(chars.size());
  if (cps.empty()) {
    out = std::move(run);
    out.faces = std::move(faces.faces);
    return Ok;
  }

  std::vector<std::uint32_t> ids;
  mapCodePoints(faces.fonts[0].get(), chars, ids);
  std::vector<Item> items(chars.size());
  const bool fallback = (flags & StringFormatFlagsNoFontFallback) == 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    Item& item = items[i];
    const char32_t c = chars[i];
    item.space = isSpace(c);
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      item.blank = true;
      continue;
    }
    item.glyph = ids[i];
    if (item.glyph == 0 && fallback) {
      FaceRef other = fallbackFaceFor(font->family, font->style, c);
      if (other.get() != nullptr) {
        const std::uint32_t index = faces.indexOf(other);
        if (index < faces.fonts.size()) {
          const std::uint32_t id = glyphIn(faces.fonts[index].get(), c);
          if (id != 0) {
            item.face = index;
            item.glyph = id;
          }
        }
      }
    }
    // A character no font has keeps the font's missing-glyph box.
    cairo_glyph_t g{item.glyph, 0, 0};
    cairo_scaled_font_glyph_extents(faces.fonts[item.face].get(), &g, 1, &item.ink);
    item.advance = item.ink.x_advance / kReferenceEm;
  }

  const bool wrap = rectW > 0 && (flags & StringFormatFlagsNoWrap) == 0;
  const std::vector<Line> lines = breakLines(items, hardEnds, wrap ? rectW / em : 0);
  const double lineHeight = metrics.lineSpacing * em;
  const double blockHeight = lineHeight * static_cast<double>(lines.size());
  const double top = alignedStart(lineAlign, rect.Y, rectH, blockHeight);
  const bool measureTrailing = (flags & StringFormatFlagsMeasureTrailingSpaces) != 0;
  const double k = em / kReferenceEm;

  run.glyphs.reserve(chars.size());
  bool anyInk = false, anyLine = false;
  GpRectF ink{}, box{};
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    const double width = lineWidth(items, line, measureTrailing) * em;
    const double left = alignedStart(align, rect.X, rectW, width);
    const double lineTop = top + lineHeight * static_cast<double>(n);
    const double baseline = lineTop + metrics.ascent * em;
    unite(box, anyLine, left, lineTop, width, lineHeight);
    double pen = left;
    RunLine shown;
    shown.firstGlyph = static_cast<std::uint32_t>(run.glyphs.size());
    std::vector<char32_t> lineChars;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Item& item = items[i];
      if (item.blank) continue;
      lineChars.push_back(chars[i]);
      Glyph glyph;
      glyph.index = item.glyph;
      glyph.face = item.face;
      glyph.x = pen;
      glyph.y = baseline;
      if (item.ink.width > 0 && item.ink.height > 0) {
        glyph.ink =
            GpRectF{static_cast<REAL>(pen + item.ink.x_bearing * k),
                    static_cast<REAL>(baseline + item.ink.y_bearing * k),
                    static_cast<REAL>(item.ink.width * k), static_cast<REAL>(item.ink.height * k)};
        unite(ink, anyInk, glyph.ink.X, glyph.ink.Y, glyph.ink.Width, glyph.ink.Height);
      } else {
        glyph.ink = GpRectF{static_cast<REAL>(pen), static_cast<REAL>(baseline), 0, 0};
      }
      run.glyphs.push_back(glyph);
      pen += item.advance * em;
    }
    shown.glyphCount = static_cast<std::uint32_t>(run.glyphs.size()) - shown.firstGlyph;
    if (shown.glyphCount > 0) {
      shown.utf8 = encodeUtf8(lineChars);
      run.lines.push_back(std::move(shown));
    }
    if (width > 0) {
      if (font->style & FontStyleUnderline) {
        const double thick = metrics.underlineThickness * em;
        run.bars.push_back(
            GpRectF{static_cast<REAL>(left),
                    static_cast<REAL>(baseline - metrics.underlinePosition * em - thick / 2),
                    static_cast<REAL>(width), static_cast<REAL>(thick)});
      }
      if (font->style & FontStyleStrikeout) {
        run.bars.push_back(GpRectF{
            static_cast<REAL>(left), static_cast<REAL>(baseline - metrics.strikeoutPosition * em),
            static_cast<REAL>(width), static_cast<REAL>(metrics.strikeoutThickness * em)});
      }
    }
  }
  for (const GpRectF& bar : run.bars) unite(ink, anyInk, bar.X, bar.Y, bar.Width, bar.Height);
  if (anyInk) run.ink = ink;
  if (anyLine) run.layout = box;
  if (!finiteRect(run.ink) || !finiteRect(run.layout)) return ValueOverflow;

  if (rectW > 0 && rectH > 0 && (flags & StringFormatFlagsNoClip) == 0) {
    run.clip = true;
    run.clipRect = GpRectF{rect.X, rect.Y, static_cast<REAL>(rectW), static_cast<REAL>(rectH)};
  }
  run.faces = std::move(faces.faces);
  out = std::move(run);
  return Ok;
}

}  // namespace

Status layoutString(const WCHAR16* text, int length, const GpFont* font, const GpRectF& layoutRect,
                    const GpStringFormat* format, float dpi, Run& out) {
  try {
    return layout(text, length, font, layoutRect, format, dpi, out);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

}  // namespace platform::graphics::text
