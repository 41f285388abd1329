// SPDX-License-Identifier: MIT
// Gradient and hatch brushes as cairo patterns.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/gradient_geometry.h"
#include "platform/graphics/hatch.h"
#include "platform/graphics/premultiply.h"
#include "platform/graphics/stroke.h"
#include "platform/playback/paint.h"
#include "platform/playback/path_gradient_paint.h"

namespace platform::graphics {
namespace {

void addStop(cairo_pattern_t* p, double offset, ARGB c) {
  cairo_pattern_add_color_stop_rgba(p, offset, (c >> 16 & 0xff) / 255.0, (c >> 8 & 0xff) / 255.0,
                                    (c & 0xff) / 255.0, (c >> 24) / 255.0);
}

// The linear gradient as every output lays it out (gradient_geometry.h).
cairo_pattern_t* linearPattern(const BrushData& b) {
  const BrushDetails& d = b.details();
  const LinearGradientGeometry g = linearGradientGeometry(d);
  cairo_pattern_t* p = cairo_pattern_create_linear(g.x0, g.y0, g.x1, g.y1);
  addStop(p, 0, b.color);
  addStop(p, 1, d.color2);
  switch (d.wrap) {
    case WrapModeTile: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
    case WrapModeClamp: cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD); break;
    default: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
  }
  // cairo's pattern matrix maps user space to gradient space.
  const Affine& t = g.toUser;
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
  if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(p, &m);
  return p;
}

cairo_pattern_t* hatchPattern(const BrushData& b) {
  const BrushDetails& d = b.details();
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(cell);
  unsigned char* data = cairo_image_surface_get_data(cell);
  const int stride = cairo_image_surface_get_stride(cell);
  if (data != nullptr) {
    for (int y = 0; y < 8; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < 8; ++x)
        row[x] = premultiply(hatchForeground(d.hatchStyle, x, y) ? b.color : d.backColor);
    }
  }
  cairo_surface_mark_dirty(cell);
  // Cells of one style and colour pair are one image to vector surfaces,
  // which then embed it once however many fills use it.
  char id[64];
  const int length =
      std::snprintf(id, sizeof id, "owpg-hatch-%d-%08x-%08x", static_cast<int>(d.hatchStyle),
                    static_cast<unsigned>(b.color), static_cast<unsigned>(d.backColor));
  if (auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)))) {
    std::memcpy(copy, id, static_cast<std::size_t>(length));
    if (cairo_surface_set_mime_data(cell, CAIRO_MIME_TYPE_UNIQUE_ID, copy,
                                    static_cast<unsigned long>(length), std::free,
                                    copy) != CAIRO_STATUS_SUCCESS)
      std::free(copy);
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(cell);
  cairo_surface_destroy(cell);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  return p;
}

}  // namespace

void setSourceArgb(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, (c >> 16 & 0xff) / 255.0, (c >> 8 & 0xff) / 255.0, (c & 0xff) / 255.0,
                        (c >> 24) / 255.0);
}

void setBrushSource(cairo_t* cr, const BrushData& b) {
  switch (b.kind) {
    case BrushKind::Solid: setSourceArgb(cr, b.color); return;
    case BrushKind::Hatch: {
      // Locked to device space: the cell never scales or turns with the world.
      cairo_matrix_t world;
      cairo_get_matrix(cr, &world);
      cairo_identity_matrix(cr);
      cairo_pattern_t* p = hatchPattern(b);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      cairo_set_matrix(cr, &world);
      return;
    }
    case BrushKind::LinearGradient: {
      cairo_pattern_t* p = linearPattern(b);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return;
    }
    case BrushKind::PathGradient: {
      cairo_matrix_t m;
      cairo_get_matrix(cr, &m);
      const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
      setPathGradientSource(cr, b, pathGradientFan(b, scale > 0 ? 0.25 / scale : 0.25));
      return;
    }
  }
}

void setPenStroke(cairo_t* cr, const PenData& pen) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  const StrokeMetrics metrics = strokeMetrics(pen, scale);
  cairo_set_line_width(cr, metrics.width);
  const std::vector<double>& dashes = metrics.dashes;
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);

  // cairo has one cap for every end: it draws the caps when both ends of a
  // solid line share a square or round one and all dash ends; the others
  // playback adds itself (see penNeedsOwnCaps).
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  if (!penNeedsOwnCaps(pen)) {
    switch (figureCap(pen, true)) {
      case LineCapSquare: cap = CAIRO_LINE_CAP_SQUARE; break;
      case LineCapRound: cap = CAIRO_LINE_CAP_ROUND; break;
      default: break;
    }
  }
  cairo_set_line_cap(cr, cap);

  switch (pen.join) {
    case LineJoinBevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case LineJoinRound: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    default:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      cairo_set_miter_limit(cr, pen.miterLimit);
      break;
  }
}

}  // namespace platform::graphics
