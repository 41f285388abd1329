// SPDX-License-Identifier: MIT
// Recorded metafiles: creation and the bounds that grow with each operation.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/graphics/overloaded.h"
#include "platform/system/windows.h"

namespace platform::graphics {

const char* callName(Call call) {
  switch (call) {
    case Call::DrawPath: return "drawPath";
    case Call::FillPath: return "fillPath";
    case Call::DrawLine: return "drawLine";
    case Call::DrawLines: return "drawLines";
    case Call::DrawArc: return "drawArc";
    case Call::DrawBeziers: return "drawBeziers";
    case Call::DrawRectangle: return "drawRectangle";
    case Call::FillRectangle: return "fillRectangle";
    case Call::DrawString: return "drawString";
    case Call::DrawImage: return "drawImage";
    case Call::Clear: return "clear";
  }
  return "?";
}

GpRectF MetafileContent::frame() const {
  if (!hasBounds) return {0, 0, 0, 0};
  // Far-out drawing stretches the frame no further than this, so every size
  // and edge of it is a whole number that fits its integer queries.
  constexpr double kLimit = 1 << 30;
  // An edge within this of a whole pixel is on it: rounding in the curve
  // extremes (which differs between x87 and SSE arithmetic) must not add a
  // pixel row to the frame.
  constexpr double kSnap = 1e-6;
  double fx0 = std::clamp(std::floor(x0 + kSnap), -kLimit, kLimit);
  double fy0 = std::clamp(std::floor(y0 + kSnap), -kLimit, kLimit);
  double fx1 = std::clamp(std::ceil(x1 - kSnap), -kLimit, kLimit);
  double fy1 = std::clamp(std::ceil(y1 - kSnap), -kLimit, kLimit);
  return {static_cast<REAL>(fx0), static_cast<REAL>(fy0), static_cast<REAL>(fx1 - fx0),
          static_cast<REAL>(fy1 - fy0)};
}

void MetafileContent::addBounds(double ax0, double ay0, double ax1, double ay1) {
  // An extent that overflowed is left out; the operation is still kept.
  if (!std::isfinite(ax0) || !std::isfinite(ay0) || !std::isfinite(ax1) || !std::isfinite(ay1))
    return;
  if (!hasBounds) {
    x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1;
    hasBounds = true;
    return;
  }
  x0 = std::min(x0, ax0);
  y0 = std::min(y0, ay0);
  x1 = std::max(x1, ax1);
  y1 = std::max(y1, ay1);
}

namespace {

void mapRect(const Affine& t, const GpRectF& r, double& x0, double& y0, double& x1, double& y1) {
  double xs[4], ys[4];
  t.apply(r.X, r.Y, xs[0], ys[0]);
  t.apply(double(r.X) + r.Width, r.Y, xs[1], ys[1]);
  t.apply(r.X, double(r.Y) + r.Height, xs[2], ys[2]);
  t.apply(double(r.X) + r.Width, double(r.Y) + r.Height, xs[3], ys[3]);
  x0 = *std::min_element(xs, xs + 4);
  x1 = *std::max_element(xs, xs + 4);
  y0 = *std::min_element(ys, ys + 4);
  y1 = *std::max_element(ys, ys + 4);
}

}  // namespace

// The extent of a stroke in device units, from the path's own segments so
// that its cost follows the path's size. A curve's extreme box grown by half
// the device width covers its body; every on-curve point grown by the same
// covers straight bodies and joins; a miter tip reaches further along its
// corner's outer bisector while within the miter limit (beyond it the join
// is bevelled). The ends of an open figure reach as their cap does: flat
// ones only sideways, square ones also half a width on, round ones a
// half-width disc.
bool strokeBounds(const StrokeOp& s, double& x0, double& y0, double& x1, double& y1) {
  const PenData& pen = *s.pen;
  const Affine& t = s.state->transform;
  const PathView path = s.path;
  // Strokes are at least one device pixel wide.
  const double half = std::max(0.5, pen.width / 2.0 * t.maxScale());
  const bool miter = pen.join == LineJoinMiter || pen.join == LineJoinMiterClipped;
  bool any = false;
  auto add = [&](double x, double y, double r) {
    if (!any) {
      x0 = x - r, y0 = y - r, x1 = x + r, y1 = y + r;
      any = true;
      return;
    }
    x0 = std::min(x0, x - r), y0 = std::min(y0, y - r);
    x1 = std::max(x1, x + r), y1 = std::max(y1, y + r);
  };

  // One figure's on-curve points with the tangent arriving at and leaving
  // each (zero where a segment has no length).
  struct Vertex {
    double x, y, inX = 0, inY = 0, outX = 0, outY = 0;
  };
  std::vector<Vertex> figure;
  // One allocation for the usual short figure rather than one per doubling:
  // strokes are recorded by the hundred thousand. Long figures grow as usual.
  figure.reserve(std::min<std::size_t>(path.points.size(), 64));
  auto direction = [](double fx, double fy, double tx, double ty, double& dx, double& dy) {
    dx = tx - fx, dy = ty - fy;
    double len = std::hypot(dx, dy);
    if (len > 0) dx /= len, dy /= len;
    return len > 0;
  };
  auto finish = [&](bool closed) {
    const std::size_t n = figure.size();
    if (n == 0) return;
    if (closed && n > 1) {
      // The closing line, and the corner where it meets the first segment.
      Vertex& first = figure.front();
      Vertex& last = figure.back();
      double dx, dy;
      if (direction(last.x, last.y, first.x, first.y, dx, dy)) {
        last.outX = dx, last.outY = dy;
        first.inX = dx, first.inY = dy;
      } else {
        first.inX = last.inX, first.inY = last.inY;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Vertex& v = figure[i];
      const bool isEnd = !closed && (i == 0 || i + 1 == n);
      if (isEnd && n > 1) {
        // Pointing out of the figure at this end.
        double tx = i == 0 ? -v.outX : v.inX, ty = i == 0 ? -v.outY : v.inY;
        const LineCap cap = figureCap(pen, i == 0);
        if ((tx != 0 || ty != 0) && cap != LineCapRound) {
          const double on = cap == LineCapSquare ? half : 0;
          add(v.x - ty * half + tx * on, v.y + tx * half + ty * on, 0);
          add(v.x + ty * half + tx * on, v.y - tx * half + ty * on, 0);
          if (cap == LineCapTriangle) add(v.x + tx * half, v.y + ty * half, 0);
          continue;
        }
      }
      add(v.x, v.y, half);
      if (!miter || isEnd) continue;
      const double ux = v.inX, uy = v.inY, vx = v.outX, vy = v.outY;
      if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0)) continue;
      // The turn's half-angle gives the miter length: half / sin(theta / 2).
      double cosTheta = std::clamp(-(ux * vx + uy * vy), -1.0, 1.0);
      double sinHalf = std::sqrt((1 - cosTheta) / 2);
      if (sinHalf <= 0 || 1 / sinHalf > pen.miterLimit) continue;
      double bx = ux - vx, by = uy - vy, lb = std::hypot(bx, by);  // outward
      if (lb == 0) continue;
      double reach = half / sinHalf;
      add(v.x + bx / lb * reach, v.y + by / lb * reach, 0);
    }
    figure.clear();
  };

  const std::size_t n = path.points.size();
  auto at = [&](std::size_t i, double& x, double& y) {
    t.apply(path.points[i].X, path.points[i].Y, x, y);
  };
  bool closed = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t type = path.types[i] & kPointTypeMask;
    if (type == kPointStart || figure.empty()) {
      finish(closed);
      Vertex v{};
      at(i, v.x, v.y);
      figure.push_back(v);
      closed = (path.types[i] & kPointCloseFigure) != 0;
      continue;
    }
    Vertex& prev = figure.back();
    Vertex v{};
    if (type == kPointBezier && i + 2 < n) {
      double c1x, c1y, c2x, c2y;
      at(i, c1x, c1y);
      at(i + 1, c2x, c2y);
      at(i + 2, v.x, v.y);
      double lx = std::min(prev.x, v.x), hx = std::max(prev.x, v.x);
      double ly = std::min(prev.y, v.y), hy = std::max(prev.y, v.y);
      cubicExtent(prev.x, c1x, c2x, v.x, lx, hx);
      cubicExtent(prev.y, c1y, c2y, v.y, ly, hy);
      add(lx, ly, half);
      add(hx, hy, half);
      // Tangents run to the first control point that differs.
      if (!direction(prev.x, prev.y, c1x, c1y, prev.outX, prev.outY) &&
          !direction(prev.x, prev.y, c2x, c2y, prev.outX, prev.outY))
        direction(prev.x, prev.y, v.x, v.y, prev.outX, prev.outY);
      if (!direction(c2x, c2y, v.x, v.y, v.inX, v.inY) &&
          !direction(c1x, c1y, v.x, v.y, v.inX, v.inY))
        direction(prev.x, prev.y, v.x, v.y, v.inX, v.inY);
      i += 2;
    } else {
      at(i, v.x, v.y);
      direction(prev.x, prev.y, v.x, v.y, prev.outX, prev.outY);
      v.inX = prev.outX, v.inY = prev.outY;
    }
    figure.push_back(v);
    closed = (path.types[i] & kPointCloseFigure) != 0;
    if (closed) {
      finish(true);
      closed = false;
    }
  }
  finish(closed);
  return any;
}

bool opBounds(const Op& op, double& x0, double& y0, double& x1, double& y1) {
  return std::visit(
      Overloaded{
          [&](const StrokeOp& s) { return strokeBounds(s, x0, y0, x1, y1); },
          [&](const FillOp& f) { return pathBounds(f.path, f.state->transform, x0, y0, x1, y1); },
          [&](const TextOp& t) {
            const Affine& a = t.state->transform;
            const REAL m[6] = {static_cast<REAL>(a.m11), static_cast<REAL>(a.m12),
                               static_cast<REAL>(a.m21), static_cast<REAL>(a.m22),
                               static_cast<REAL>(a.dx),  static_cast<REAL>(a.dy)};
            GpRectF r = text::mappedInkBounds(*t.run, m);
            if (r.Width <= 0 && r.Height <= 0) return false;
            x0 = r.X, y0 = r.Y, x1 = double(r.X) + r.Width, y1 = double(r.Y) + r.Height;
            return true;
          },
          [&](const ImageOp& i) {
            mapRect(i.state->transform, i.dest(), x0, y0, x1, y1);
            return true;
          },
          [](const ClearOp&) { return false; },
      },
      op);
}

}  // namespace platform::graphics

using namespace platform::graphics;

extern "C" {

Status GdipRecordMetafile(HDC referenceHdc, EmfType type, const GpRectF* frameRect,
                          MetafileFrameUnit frameUnit, const WCHAR16* description,
                          GpMetafile** metafile) {
  if (metafile == nullptr) return InvalidParameter;
  *metafile = nullptr;
  if (referenceHdc == nullptr || type < EmfTypeEmfOnly || type > EmfTypeEmfPlusDual ||
      frameUnit < MetafileFrameUnitPixel || frameUnit > MetafileFrameUnitGdi)
    return InvalidParameter;
  // The frame, when given, is only a hint: bounds always follow what is drawn.
  (void)frameRect;
  auto* m = new (std::nothrow) GpMetafile;
  if (m == nullptr) return OutOfMemory;
  try {
    m->content = std::make_shared<MetafileContent>();
    if (description != nullptr) {
      std::size_t n = 0;
      while (description[n] != 0 && n < 4096) ++n;
      m->content->description.assign(description, description + n);
    }
  } catch (const std::bad_alloc&) {
    delete m;
    return OutOfMemory;
  }
  int dpiX = GetDeviceCaps(referenceHdc, LOGPIXELSX), dpiY = GetDeviceCaps(referenceHdc, LOGPIXELSY);
  m->content->dpiX = dpiX > 0 ? static_cast<float>(dpiX) : 96.0f;
  m->content->dpiY = dpiY > 0 ? static_cast<float>(dpiY) : 96.0f;
  *metafile = m;
  return Ok;
}

}  // extern "C"
