// Recorded metafiles: creation and the bounds that grow with each operation.
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/graphics/image.h"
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
  double fx0 = std::floor(x0), fy0 = std::floor(y0);
  double fx1 = std::ceil(x1), fy1 = std::ceil(y1);
  return {static_cast<REAL>(fx0), static_cast<REAL>(fy0), static_cast<REAL>(fx1 - fx0),
          static_cast<REAL>(fy1 - fy0)};
}

void MetafileContent::addBounds(double ax0, double ay0, double ax1, double ay1) {
  // Far-out coordinates would make a frame no raster could hold; the
  // operation is kept but does not stretch the picture past float range.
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

// The extent of a stroke in device units. Every inner point of the
// flattened path grown by half the device width covers the line body and
// its joins; a miter tip reaches further along its corner's outer bisector
// while within the miter limit (beyond it the join is bevelled). The ends
// of an open figure reach as their cap does: flat ones only sideways, square
// ones also half a width on, round ones a half-width disc.
bool strokeBounds(const StrokeOp& s, double& x0, double& y0, double& x1, double& y1) {
  const PenData& pen = s.pen;
  // Strokes are at least one device pixel wide.
  const double half = std::max(0.5, pen.width / 2.0 * s.state.transform.maxScale());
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
  const bool miter = pen.join == LineJoinMiter || pen.join == LineJoinMiterClipped;
  const LineCap cap = strokeCap(pen);
  for (const FlatFigure& f : flattenPath(s.path, s.state.transform)) {
    const std::size_t n = f.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const GpPointF p = f.points[i];
      const bool end = !f.closed && (i == 0 || i + 1 == n);
      if (end) {
        // The direction pointing out of the figure at this end.
        std::size_t k = i;
        double tx = 0, ty = 0, len = 0;
        while (len == 0 && ((i == 0 && k + 1 < n) || (i != 0 && k > 0))) {
          const GpPointF q = f.points[i == 0 ? ++k : --k];
          tx = p.X - q.X, ty = p.Y - q.Y, len = std::hypot(tx, ty);
        }
        if (len == 0 || cap == LineCapRound) {
          add(p.X, p.Y, half);
          continue;
        }
        tx /= len, ty /= len;
        const double on = cap == LineCapSquare ? half : 0;
        add(p.X - ty * half + tx * on, p.Y + tx * half + ty * on, 0);
        add(p.X + ty * half + tx * on, p.Y - tx * half + ty * on, 0);
        continue;
      }
      add(p.X, p.Y, half);
      if (!miter || n < 3) continue;
      const GpPointF a = f.points[(i + n - 1) % n], b = f.points[(i + 1) % n];
      double ux = p.X - a.X, uy = p.Y - a.Y, vx = b.X - p.X, vy = b.Y - p.Y;
      double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
      if (lu == 0 || lv == 0) continue;
      ux /= lu, uy /= lu, vx /= lv, vy /= lv;
      // The turn's half-angle gives the miter length: half / sin(theta / 2).
      double cosTheta = std::clamp(-(ux * vx + uy * vy), -1.0, 1.0);
      double sinHalf = std::sqrt((1 - cosTheta) / 2);
      if (sinHalf <= 0 || 1 / sinHalf > pen.miterLimit) continue;
      double bx = ux - vx, by = uy - vy, lb = std::hypot(bx, by);  // outward
      if (lb == 0) continue;
      double reach = half / sinHalf;
      add(p.X + bx / lb * reach, p.Y + by / lb * reach, 0);
    }
  }
  return any;
}

bool opBounds(const Op& op, double& x0, double& y0, double& x1, double& y1) {
  if (const auto* s = std::get_if<StrokeOp>(&op)) return strokeBounds(*s, x0, y0, x1, y1);
  if (const auto* f = std::get_if<FillOp>(&op))
    return pathBounds(f->path, f->state.transform, x0, y0, x1, y1);
  if (const auto* t = std::get_if<TextOp>(&op)) {
    const Affine& a = t->state.transform;
    const REAL m[6] = {static_cast<REAL>(a.m11), static_cast<REAL>(a.m12),
                       static_cast<REAL>(a.m21), static_cast<REAL>(a.m22),
                       static_cast<REAL>(a.dx),  static_cast<REAL>(a.dy)};
    GpRectF r = text::mappedInkBounds(t->run, m);
    if (r.Width <= 0 && r.Height <= 0) return false;
    x0 = r.X, y0 = r.Y, x1 = double(r.X) + r.Width, y1 = double(r.Y) + r.Height;
    return true;
  }
  if (const auto* i = std::get_if<ImageOp>(&op)) {
    mapRect(i->state.transform, i->dest, x0, y0, x1, y1);
    return true;
  }
  return false;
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
