// SPDX-License-Identifier: MIT
// Playback of recorded operations through cairo. Every operation draws in
// its own save/restore pair with its recorded transform after the base
// matrix that maps the picture into its destination; anything that cannot be
// drawn (a flat transform, an empty path) is skipped.
#include "platform/playback/playback.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>
#include <variant>
#include <vector>

#include "platform/cairo_path/cap_outline.h"
#include "platform/graphics/image.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/overloaded.h"
#include "platform/graphics/path_segments.h"
#include "platform/graphics/premultiply.h"
#include "platform/graphics/stroke.h"
#include "platform/graphics/text/run_drawing.h"
#include "platform/playback/draw_on_bitmap.h"
#include "platform/playback/paint.h"

namespace platform::graphics {
namespace {

cairo_matrix_t toCairo(const Affine& a) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, a.m11, a.m12, a.m21, a.m22, a.dx, a.dy);
  return m;
}

bool usable(const cairo_matrix_t& m) {
  cairo_matrix_t inv = m;
  return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
         std::isfinite(m.x0) && std::isfinite(m.y0) &&
         cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS;
}

// Sets cr's matrix to state's transform after base; false when it is flat.
bool enter(cairo_t* cr, const RenderState& state, const cairo_matrix_t& base) {
  cairo_matrix_t world = toCairo(state.transform), m;
  cairo_matrix_multiply(&m, &world, &base);
  if (!usable(m)) return false;
  cairo_set_matrix(cr, &m);
  cairo_set_antialias(cr, state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  return true;
}

// The path in user space: cairo's matrix maps it, as strokes need.
void appendPath(cairo_t* cr, PathView path) {
  struct Segments {
    cairo_t* cr;
    void moveTo(double x, double y) { cairo_move_to(cr, x, y); }
    void lineTo(double x, double y) { cairo_line_to(cr, x, y); }
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
      cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    }
    void close() { cairo_close_path(cr); }
  } segments{cr};
  walkPath(path, Affine{}, segments);
}

cairo_filter_t filterFor(InterpolationMode mode) {
  switch (mode) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBilinear:
    case InterpolationModeHighQualityBicubic:
    case InterpolationModeBicubic: return CAIRO_FILTER_GOOD;
    default: return CAIRO_FILTER_BILINEAR;
  }
}

// The caller's stop, and whether it has answered true (after which nothing
// more is drawn).
struct Control {
  const PlaybackStop* stop = nullptr;
  bool stopped = false;

  bool shouldStop() {
    if (!stopped && stop != nullptr && *stop) stopped = (*stop)();
    return stopped;
  }
};

void playContent(cairo_t* cr, const MetafileContent& content, const cairo_matrix_t& base, int depth,
                 Control& control);

// Paints the bitmap in its own pixel coordinates. When src is a whole-pixel
// part of it, only that part is sampled, so scaling does not bleed the
// neighbouring pixels in at the edges.
void paintBitmap(cairo_t* cr, const BitmapSnapshot& bitmap, const GpRectF& src,
                 cairo_filter_t filter) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(bitmap.pixels.get()), CAIRO_FORMAT_ARGB32, bitmap.width,
      bitmap.height, bitmap.width * 4);
  double x0 = std::min<double>(src.X, double(src.X) + src.Width);
  double y0 = std::min<double>(src.Y, double(src.Y) + src.Height);
  double w = std::fabs(src.Width), h = std::fabs(src.Height);
  bool part = x0 >= 0 && y0 >= 0 && x0 + w <= bitmap.width && y0 + h <= bitmap.height &&
              x0 == std::floor(x0) && y0 == std::floor(y0) && w == std::floor(w) &&
              h == std::floor(h) && (w < bitmap.width || h < bitmap.height);
  // Nothing shows beyond the image's own pixels, whatever the source asks.
  cairo_rectangle(cr, 0, 0, bitmap.width, bitmap.height);
  cairo_clip(cr);
  cairo_surface_t* source = surface;
  if (part) {
    source = cairo_surface_create_for_rectangle(surface, x0, y0, w, h);
    cairo_translate(cr, x0, y0);
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(source);
  // Padding keeps scaled edges crisp; the clip decides where the image ends.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, filter);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  if (part) cairo_surface_destroy(source);
  cairo_surface_destroy(surface);
}

// Maps user space so that src (image coordinates) lands on dest, and clips
// to it. False when either is degenerate.
bool mapSourceToDest(cairo_t* cr, const GpRectF& src, const GpRectF& dest) {
  if (src.Width == 0 || src.Height == 0 || dest.Width == 0 || dest.Height == 0) return false;
  cairo_translate(cr, dest.X, dest.Y);
  cairo_scale(cr, dest.Width / src.Width, dest.Height / src.Height);
  cairo_translate(cr, -src.X, -src.Y);
  cairo_rectangle(cr, src.X, src.Y, src.Width, src.Height);
  cairo_clip(cr);
  return true;
}

// Clips cr to the device rectangle holding path's points (control points
// included) grown by margin user units in every direction.
void clipToDeviceBounds(cairo_t* cr, PathView path, double margin) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (const GpPointF& p : path.points) {
    x0 = std::min<double>(x0, p.X), x1 = std::max<double>(x1, p.X);
    y0 = std::min<double>(y0, p.Y), y1 = std::max<double>(y1, p.Y);
  }
  if (!(x0 <= x1 && y0 <= y1)) return;
  double dx0 = HUGE_VAL, dy0 = HUGE_VAL, dx1 = -HUGE_VAL, dy1 = -HUGE_VAL;
  for (const auto& [ux, uy] :
       {std::pair{x0 - margin, y0 - margin}, std::pair{x1 + margin, y0 - margin},
        std::pair{x0 - margin, y1 + margin}, std::pair{x1 + margin, y1 + margin}}) {
    double x = ux, y = uy;
    cairo_user_to_device(cr, &x, &y);
    dx0 = std::min(dx0, x), dx1 = std::max(dx1, x), dy0 = std::min(dy0, y), dy1 = std::max(dy1, y);
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, std::floor(dx0), std::floor(dy0), std::ceil(dx1) - std::floor(dx0),
                  std::ceil(dy1) - std::floor(dy0));
  cairo_clip(cr);
  cairo_set_matrix(cr, &m);
}

// Strokes with caps cairo cannot draw: the line with flat ends and the caps
// as filled shapes, together in an opaque group laid down with the pen's
// alpha, so that where they overlap nothing is covered twice.
void strokeWithOwnCaps(cairo_t* cr, const StrokeOp& s) {
  const double width = cairo_get_line_width(cr);
  // The group covers the stroke's device bounds only, not the whole raster.
  cairo_save(cr);
  cairo_path_t* line = cairo_copy_path(cr);
  cairo_new_path(cr);
  clipToDeviceBounds(cr, s.path, width / 2 * std::max(1.0, cairo_get_miter_limit(cr)) + width + 2);
  cairo_append_path(cr, line);
  cairo_path_destroy(line);
  cairo_push_group(cr);
  setSourceArgb(cr, s.pen->color | 0xff000000u);
  cairo_stroke(cr);
  CairoCapOutline caps(cr);
  appendFigureCaps(caps, s.path, *s.pen, width);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, (s.pen->color >> 24) / 255.0);
  cairo_restore(cr);
}

// Strokes cr's current path with the operation's pen.
void strokeCurrentPath(cairo_t* cr, const StrokeOp& s) {
  setPenStroke(cr, *s.pen);
  if (penNeedsOwnCaps(*s.pen)) {
    strokeWithOwnCaps(cr, s);
  } else {
    setSourceArgb(cr, s.pen->color);
    cairo_stroke(cr);
  }
}

// Long strokes are drawn in pieces: cairo pays for every pair of edges
// that cross within one stroke, so a polyline of n random points costs
// about n^2; in pieces it costs n times kStrokePieceElements.

// Only rasters are drawn in pieces: a vector surface writes the path as it
// is, at no such cost, and its mask would be rasterised.
bool strokedInPieces(cairo_t* cr, PathView path) {
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  std::size_t elements = 0;
  for (const std::uint8_t type : path.types)
    if ((type & kPointTypeMask) != kPointStart && ++elements > kStrokePieceElements) return true;
  return false;
}

// The element of path that ends at point last and starts at from: a curve
// when it spans three points.
void appendElement(cairo_t* cr, PathView path, std::size_t from, std::size_t last) {
  const GpPointF e = path.points[last];
  if (last == from + 3) {
    const GpPointF c1 = path.points[from + 1], c2 = path.points[from + 2];
    cairo_curve_to(cr, c1.X, c1.Y, c2.X, c2.Y, e.X, e.Y);
  } else {
    cairo_line_to(cr, e.X, e.Y);
  }
}

double elementLength(PathView path, std::size_t from, std::size_t last) {
  const auto& p = path.points;
  if (last != from + 3) return std::hypot(p[last].X - p[from].X, p[last].Y - p[from].Y);
  // The curve through 16 chords: close enough to keep dashes in phase.
  double length = 0, x = p[from].X, y = p[from].Y;
  for (int k = 1; k <= 16; ++k) {
    const double t = k / 16.0, u = 1 - t;
    const double nx = u * u * u * p[from].X + 3 * u * u * t * p[from + 1].X +
                      3 * u * t * t * p[from + 2].X + t * t * t * p[last].X;
    const double ny = u * u * u * p[from].Y + 3 * u * u * t * p[from + 1].Y +
                      3 * u * t * t * p[from + 2].Y + t * t * t * p[last].Y;
    length += std::hypot(nx - x, ny - y);
    x = nx, y = ny;
  }
  return length;
}

// Strokes a long path in pieces of kStrokePieceElements into a coverage
// mask, then paints the pen's colour through it, so that a translucent pen
// still covers each pixel once. Consecutive pieces share one element, which
// draws the join between them; the pieces' own ends are flat, and the
// figures' caps are filled into the mask after them. False, having drawn
// nothing, when the stop ended it.
bool strokeInPieces(cairo_t* cr, const StrokeOp& s, Control& control) {
  const PathView path = s.path;
  setPenStroke(cr, *s.pen);
  const double width = cairo_get_line_width(cr);
  std::vector<double> dashes(static_cast<std::size_t>(cairo_get_dash_count(cr)));
  double dashOffset = 0;
  if (!dashes.empty()) cairo_get_dash(cr, dashes.data(), &dashOffset);
  const bool dashed = !dashes.empty();
  // Every dash end takes the dash cap; a solid line's caps are filled below.
  if (!dashed) cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // The mask covers the stroke's device bounds only, not the whole raster.
  cairo_save(cr);
  clipToDeviceBounds(cr, path, width / 2 * std::max(1.0, cairo_get_miter_limit(cr)) + 2);
  cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  // Added, not laid over: the antialiased ends of two pieces that meet at a
  // cut sum to full coverage, where over would leave a seam.
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  const auto setPhase = [&](double along) {
    if (dashed)
      cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), dashOffset + along);
  };
  const std::size_t n = path.points.size();
  std::size_t inPiece = 0;
  bool stopped = false;
  // Ends the piece drawn so far; false when the stop answers true.
  const auto endPiece = [&] {
    cairo_stroke(cr);
    inPiece = 0;
    stopped = control.shouldStop();
    return !stopped;
  };
  std::size_t i = 0;
  while (i < n && !stopped) {
    const std::size_t start = i;
    cairo_move_to(cr, path.points[start].X, path.points[start].Y);
    std::size_t from = start, last = start, firstLast = start;
    double along = 0, alongAtFrom = 0;
    bool cut = false, closed = false;
    std::size_t j = start + 1;
    while (j < n && (path.types[j] & kPointTypeMask) != kPointStart) {
      const std::size_t next =
          (path.types[j] & kPointTypeMask) == kPointBezier && j + 2 < n ? j + 2 : j;
      if (inPiece >= kStrokePieceElements) {
        if (!endPiece()) break;
        // Again from the start of the last element, so its join is drawn.
        cairo_move_to(cr, path.points[from].X, path.points[from].Y);
        setPhase(alongAtFrom);
        if (last != start) {
          appendElement(cr, path, from, last);
          inPiece = 1;
          cut = true;
        }
      }
      appendElement(cr, path, last, next);
      ++inPiece;
      if (firstLast == start) firstLast = next;
      if (dashed) alongAtFrom = along, along += elementLength(path, last, next);
      from = last, last = next;
      j = next + 1;
      if ((path.types[next] & kPointCloseFigure) != 0) {
        closed = true;
        break;
      }
    }
    if (stopped) break;
    if (closed && !cut) {
      cairo_close_path(cr);
    } else if (closed) {
      cairo_line_to(cr, path.points[start].X, path.points[start].Y);
      // The join at the start needs the first element again; dashes would
      // draw it twice out of phase.
      if (!dashed && firstLast != start) appendElement(cr, path, start, firstLast);
    }
    // The next figure's dashes start at the pen's own offset.
    if (dashed && cut) {
      if (!endPiece()) break;
      setPhase(0);
    }
    while (j < n && (path.types[j] & kPointTypeMask) != kPointStart) ++j;
    i = j;
  }
  if (!stopped) {
    cairo_stroke(cr);
    if (!dashed) {
      CairoCapOutline caps(cr);
      appendFigureCaps(caps, path, *s.pen, width);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr);
    }
  }
  cairo_new_path(cr);
  cairo_pattern_t* coverage = cairo_pop_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (!stopped) {
    setSourceArgb(cr, s.pen->color);
    cairo_mask(cr, coverage);
  }
  cairo_pattern_destroy(coverage);
  cairo_restore(cr);
  return !stopped;
}

// Fills cr's current path with the operation's brush, keeping the path
// when asked.
void fillCurrentPath(cairo_t* cr, const FillOp& f, bool keepPath) {
  cairo_set_fill_rule(cr, f.path.view().fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                    : CAIRO_FILL_RULE_EVEN_ODD);
  setBrushSource(cr, f.brush);
  if (keepPath)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
}

// A fill followed by the outline of the same path under the same settings,
// as figures are drawn: the path is built once and stroked where it was
// filled. False, having drawn nothing, when the two are not such a pair.
bool playFillAndOutline(cairo_t* cr, const Op& first, const Op& second, const cairo_matrix_t& base,
                        Control& control) {
  const auto* f = std::get_if<FillOp>(&first);
  const auto* s = std::get_if<StrokeOp>(&second);
  if (f == nullptr || s == nullptr || f->state != s->state || !f->path.sameAs(s->path))
    return false;
  cairo_save(cr);
  if (enter(cr, *f->state, base)) {
    appendPath(cr, f->path);
    const bool pieces = strokedInPieces(cr, s->path);
    fillCurrentPath(cr, *f, !pieces);
    if (!pieces)
      strokeCurrentPath(cr, *s);
    else if (!control.shouldStop())
      strokeInPieces(cr, *s, control);
  }
  cairo_restore(cr);
  return true;
}

void playOp(cairo_t* cr, const Op& op, const cairo_matrix_t& base, int depth, Control& control) {
  cairo_save(cr);
  std::visit(Overloaded{
                 [&](const StrokeOp& s) {
                   if (!enter(cr, *s.state, base)) return;
                   if (strokedInPieces(cr, s.path)) {
                     strokeInPieces(cr, s, control);
                     return;
                   }
                   appendPath(cr, s.path);
                   strokeCurrentPath(cr, s);
                 },
                 [&](const FillOp& f) {
                   if (!enter(cr, *f.state, base)) return;
                   appendPath(cr, f.path);
                   fillCurrentPath(cr, f, false);
                 },
                 [&](const TextOp& t) {
                   if (!enter(cr, *t.state, base)) return;
                   if (t.run->clip) {
                     const GpRectF& c = t.run->clipRect;
                     cairo_rectangle(cr, c.X, c.Y, c.Width, c.Height);
                     cairo_clip(cr);
                   }
                   // Vector surfaces keep text as text; rasters fill the outlines.
                   if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) {
                     setBrushSource(cr, t.brush);
                     text::showRunText(cr, *t.run);
                     return;
                   }
                   text::appendRunPath(cr, *t.run);
                   cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                   setBrushSource(cr, t.brush);
                   cairo_fill(cr);
                 },
                 [&](const ImageOp& i) {
                   if (!enter(cr, *i.state, base) || !mapSourceToDest(cr, i.src(), i.dest()))
                     return;
                   std::visit(Overloaded{
                                  [&](const std::shared_ptr<const BitmapSnapshot>& b) {
                                    paintBitmap(cr, *b, i.src(), filterFor(i.state->interpolation));
                                  },
                                  [&](const std::shared_ptr<const MetafileContent>& m) {
                                    if (depth >= kMaxPictureNesting) return;
                                    cairo_matrix_t inner;
                                    cairo_get_matrix(cr, &inner);
                                    playContent(cr, *m, inner, depth + 1, control);
                                  },
                              },
                              i.source);
                 },
                 [&](const ClearOp& c) {
                   cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                   setSourceArgb(cr, c.color);
                   cairo_paint(cr);
                 },
             },
             op);
  cairo_restore(cr);
}

void playContent(cairo_t* cr, const MetafileContent& content, const cairo_matrix_t& base, int depth,
                 Control& control) {
  const auto end = content.ops.end();
  for (auto op = content.ops.begin(); op != end; ++op) {
    if (control.shouldStop()) return;
    const auto next = std::next(op);
    if (next != end && playFillAndOutline(cr, *op, *next, base, control)) {
      op = next;
      continue;
    }
    playOp(cr, *op, base, depth, control);
  }
}

}  // namespace

bool playImage(cairo_t* cr, GpImage* image, const GpRectF& dest, const PlaybackStop& stop) {
  if (cr == nullptr || image == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return true;
  if (!std::isfinite(dest.X) || !std::isfinite(dest.Y) || !std::isfinite(dest.Width) ||
      !std::isfinite(dest.Height))
    return true;
  Control control{&stop};
  cairo_save(cr);
  if (GpBitmap* b = asBitmap(image)) {
    auto snap = snapshotBitmap(*b);
    GpRectF src{0, 0, static_cast<REAL>(b->width), static_cast<REAL>(b->height)};
    if (snap && mapSourceToDest(cr, src, dest)) paintBitmap(cr, *snap, src, CAIRO_FILTER_GOOD);
  } else if (GpMetafile* m = asMetafile(image)) {
    GpRectF frame = m->content->frame();
    if (mapSourceToDest(cr, frame, dest)) {
      cairo_matrix_t base;
      cairo_get_matrix(cr, &base);
      playContent(cr, *m->content, base, 0, control);
    }
  }
  cairo_restore(cr);
  return !control.stopped;
}

bool renderInto(GpImage* image, std::uint32_t* pixels, int width, int height, std::size_t stride,
                std::uint32_t background, Alpha alpha, const GpRectF* dest,
                const PlaybackStop& stop) {
  if (image == nullptr || pixels == nullptr || !pixelCountAllowed(width, height)) return false;
  if (stride % sizeof(std::uint32_t) != 0 || stride / sizeof(std::uint32_t) < std::size_t(width) ||
      stride > static_cast<std::size_t>(INT32_MAX) / static_cast<std::size_t>(height)) {
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height,
      static_cast<int>(stride));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  setSourceArgb(cr, background);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  const bool complete = playImage(
      cr, image,
      dest != nullptr ? *dest : GpRectF{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)},
      stop);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  if (!complete) return false;
  if (alpha == Alpha::Straight) {
    auto* bytes = reinterpret_cast<unsigned char*>(pixels);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(bytes + std::size_t(y) * stride);
      for (int x = 0; x < width; ++x) row[x] = unpremultiply(row[x]);
    }
  }
  return true;
}

std::vector<std::uint32_t> renderToArgb(GpImage* image, int width, int height,
                                        std::uint32_t background) {
  std::vector<std::uint32_t> out;
  if (image == nullptr || !pixelCountAllowed(width, height)) return out;
  try {
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (!renderInto(image, out.data(), width, height, std::size_t(width) * sizeof(std::uint32_t),
                  background, Alpha::Straight)) {
    return {};
  }
  return out;
}

void drawOpOnBitmap(GpBitmap& b, const Op& op) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < b.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    for (int x = 0; x < b.width; ++x) row[x] = premultiply(bitmapPixel(b, x, y));
  }
  cairo_surface_mark_dirty(surface);
  cairo_t* cr = cairo_create(surface);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  Control never;
  playOp(cr, op, identity, 0, never);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  for (int y = 0; y < b.height; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    BYTE* dst = b.scan0 + static_cast<std::ptrdiff_t>(y) * b.stride;
    for (int x = 0; x < b.width; ++x) {
      std::uint32_t p = b.format == PixelFormat32bppPARGB ? src[x] : unpremultiply(src[x]);
      if (b.format == PixelFormat24bppRGB) {
        dst[3 * x] = p & 0xff;
        dst[3 * x + 1] = p >> 8 & 0xff;
        dst[3 * x + 2] = p >> 16 & 0xff;
        continue;
      }
      if (b.format == PixelFormat32bppRGB) p |= 0xff000000u;
      dst[4 * x] = p & 0xff;
      dst[4 * x + 1] = p >> 8 & 0xff;
      dst[4 * x + 2] = p >> 16 & 0xff;
      dst[4 * x + 3] = p >> 24;
    }
  }
  cairo_surface_destroy(surface);
}

}  // namespace platform::graphics
