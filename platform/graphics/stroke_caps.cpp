// SPDX-License-Identifier: MIT
// Cap shapes of the ends cairo cannot cap itself.
#include "platform/graphics/stroke_caps.h"

#include <cmath>

namespace platform::graphics {
namespace {

// Adds the cap shape of one open figure end at p, t pointing out of the
// figure (unit length), for a line of the given width.
void appendCap(cairo_t* cr, LineCap cap, double px, double py, double tx, double ty, double width) {
  const double h = width / 2, nx = -ty * h, ny = tx * h;
  switch (cap) {
    case LineCapSquare:
      cairo_move_to(cr, px + nx, py + ny);
      cairo_line_to(cr, px + nx + tx * h, py + ny + ty * h);
      cairo_line_to(cr, px - nx + tx * h, py - ny + ty * h);
      cairo_line_to(cr, px - nx, py - ny);
      cairo_close_path(cr);
      break;
    case LineCapRound:
      cairo_new_sub_path(cr);
      cairo_arc(cr, px, py, h, 0, 2 * 3.14159265358979323846);
      cairo_close_path(cr);
      break;
    case LineCapTriangle:
      cairo_move_to(cr, px + nx, py + ny);
      cairo_line_to(cr, px + tx * h, py + ty * h);
      cairo_line_to(cr, px - nx, py - ny);
      cairo_close_path(cr);
      break;
    default: break;
  }
}

}  // namespace

void appendFigureCaps(cairo_t* cr, PathView path, const PenData& pen, double width) {
  const std::size_t n = path.points.size();
  std::size_t start = 0;
  auto unit = [](double x, double y, double& ux, double& uy) {
    double len = std::hypot(x, y);
    if (len == 0) return false;
    ux = x / len, uy = y / len;
    return true;
  };
  while (start < n) {
    std::size_t end = start;
    bool closed = (path.types[start] & kPointCloseFigure) != 0;
    while (!closed && end + 1 < n && (path.types[end + 1] & kPointTypeMask) != kPointStart) {
      ++end;
      closed = (path.types[end] & kPointCloseFigure) != 0;
    }
    if (!closed && end > start) {
      // The first and last points that differ from the ends give the tangents.
      const GpPointF a = path.points[start], z = path.points[end];
      double tx, ty;
      for (std::size_t k = start + 1; k <= end; ++k)
        if (unit(a.X - path.points[k].X, a.Y - path.points[k].Y, tx, ty)) {
          appendCap(cr, figureCap(pen, true), a.X, a.Y, tx, ty, width);
          break;
        }
      for (std::size_t k = end; k-- > start;)
        if (unit(z.X - path.points[k].X, z.Y - path.points[k].Y, tx, ty)) {
          appendCap(cr, figureCap(pen, false), z.X, z.Y, tx, ty, width);
          break;
        }
    }
    start = end + 1;
  }
}

}  // namespace platform::graphics
