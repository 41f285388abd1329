// SPDX-License-Identifier: MIT
// Text layout for GdipDrawString: a string laid out with a font and a string
// format becomes a Run of positioned glyphs in world units, which recording
// keeps by value and playback turns into a path filled with the text brush.
//
// Glyph outlines come unhinted from a reference size and are scaled by the
// run's em size, so a run looks the same at any playback scale and on vector
// surfaces.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/api/flat.h"

// cairo's font face, declared as cairo.h declares it: a run holds faces, but
// what records runs draws nothing and includes no cairo.
typedef struct _cairo_font_face cairo_font_face_t;

namespace platform::graphics::text {

// A counted reference to a cairo font face; the face stays alive for as long
// as some run uses it, whatever happens to the font it came from.
class FaceRef {
 public:
  FaceRef() = default;
  explicit FaceRef(cairo_font_face_t* face);
  FaceRef(const FaceRef& other) : FaceRef(other.face_) {}
  FaceRef(FaceRef&& other) noexcept : face_(other.face_) { other.face_ = nullptr; }
  FaceRef& operator=(FaceRef other) noexcept {
    std::swap(face_, other.face_);
    return *this;
  }
  ~FaceRef();
  cairo_font_face_t* get() const { return face_; }
  friend bool operator==(const FaceRef& a, const FaceRef& b) { return a.face_ == b.face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
};

struct Glyph {
  std::uint32_t index = 0;  // glyph id within faces[face]
  std::uint32_t face = 0;   // index into Run::faces
  double x = 0, y = 0;      // origin on the baseline, world units
  GpRectF ink{};            // this glyph's outline extent, world units (0 x 0 when blank)
};

// One laid-out line: its glyphs and the characters they show, so vector
// outputs can write the line as text.
struct RunLine {
  std::uint32_t firstGlyph = 0;  // index into Run::glyphs
  std::uint32_t glyphCount = 0;
  std::string utf8;
};

struct Run {
  std::vector<FaceRef> faces;  // faces[0] is the font's own face; later ones are fallbacks
  std::vector<Glyph> glyphs;
  // Underline and strikeout bars, world units.
  std::vector<GpRectF> bars;
  std::vector<RunLine> lines;  // lines with at least one glyph, top first
  double emSize = 0;           // world units

  // Union of the glyph outlines and bars (0 x 0 at the anchor when nothing
  // inks), and the laid-out line boxes (advance widths by line spacing).
  GpRectF ink{};
  GpRectF layout{};

  // Set when the string must be clipped to clipRect (a non-empty layout
  // rectangle without StringFormatFlagsNoClip); the caller applies it.
  bool clip = false;
  GpRectF clipRect{};

  // For dumps and diagnostics: the resolved family, style bits, the text.
  std::string family;
  INT style = 0;
  std::string utf8;
};

// Lays out length UTF-16 units of text (-1: up to a terminating zero) with
// font, in the layout rectangle, by format (null: near/near, no flags).
// A layout rectangle of zero width places lines relative to its x by the
// horizontal alignment and does not wrap; zero height places the block
// relative to its y by the line alignment. Line feeds (and CR, CR LF) start
// new lines. dpi is the resolution of the device pixels that world units
// stand for; it converts point, inch, document and millimetre em sizes.
// Characters the font lacks come from fontconfig's fallback fonts.
// Errors: InvalidParameter for null text or font, length < -1, NaN or
// infinite layout values or a dpi that is not positive; ValueOverflow when
// the em size or the laid-out extents do not fit a float; OutOfMemory for
// text beyond the length limit (2^20 units) or when memory runs out.
// A negative layout width or height counts as none.
Status layoutString(const WCHAR16* text, int length, const GpFont* font, const GpRectF& layout,
                    const GpStringFormat* format, float dpi, Run& out);

// The extent of the run's ink mapped through the affine transform
// m = {m11, m12, m21, m22, dx, dy} (x' = m11*x + m21*y + dx,
// y' = m12*x + m22*y + dy), glyph by glyph, so a rotated run is not
// overestimated. 0 x 0 at the mapped anchor when nothing inks.
GpRectF mappedInkBounds(const Run& run, const REAL m[6]);

}  // namespace platform::graphics::text
