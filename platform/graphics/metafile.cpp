// SPDX-License-Identifier: MIT
// Recorded metafiles: creation and the bounds that grow with each operation.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/graphics/overloaded.h"
#include "platform/graphics/stroke.h"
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

bool opBounds(const Op& op, double& x0, double& y0, double& x1, double& y1) {
  return std::visit(
      Overloaded{
          [&](const StrokeOp& s) {
            return strokeBounds(s.path, *s.pen, s.state->transform, x0, y0, x1, y1);
          },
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
  int dpiX = GetDeviceCaps(referenceHdc, LOGPIXELSX),
      dpiY = GetDeviceCaps(referenceHdc, LOGPIXELSY);
  m->content->dpiX = dpiX > 0 ? static_cast<float>(dpiX) : 96.0f;
  m->content->dpiY = dpiY > 0 ? static_cast<float>(dpiY) : 96.0f;
  *metafile = m;
  return Ok;
}

}  // extern "C"
