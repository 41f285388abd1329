// SPDX-License-Identifier: MIT
// Brush flat calls: solid, hatch, linear and path gradients, clone, delete.
#include "platform/graphics/brush.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace platform::graphics {

const BrushDetails& BrushData::details() const {
  static const BrushDetails kNone;
  return more ? *more : kNone;
}

namespace {

bool sameBits(REAL a, REAL b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

template <class T>
bool sameArrays(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool samePaths(PathView a, PathView b) {
  return a.fillMode == b.fillMode && a.points.size() == b.points.size() &&
         a.types.size() == b.types.size() &&
         (a.points.empty() ||
          (std::memcmp(a.points.data(), b.points.data(), a.points.size_bytes()) == 0 &&
           std::memcmp(a.types.data(), b.types.data(), a.types.size_bytes()) == 0));
}

}  // namespace

bool sameDetails(const BrushDetails& a, const BrushDetails& b) {
  return a.hatchStyle == b.hatchStyle && a.backColor == b.backColor &&
         sameBits(a.rect.X, b.rect.X) && sameBits(a.rect.Y, b.rect.Y) &&
         sameBits(a.rect.Width, b.rect.Width) && sameBits(a.rect.Height, b.rect.Height) &&
         a.color2 == b.color2 && a.mode == b.mode && a.angled == b.angled &&
         sameBits(a.angle, b.angle) && a.angleScalable == b.angleScalable && a.wrap == b.wrap &&
         samePaths(a.path, b.path) && sameBits(a.center.X, b.center.X) &&
         sameBits(a.center.Y, b.center.Y) && sameArrays(a.surround, b.surround);
}

}  // namespace platform::graphics

using namespace platform::graphics;

namespace {

template <class Kind>
Status make(BrushData&& data, Kind** out) {
  auto* b = new (std::nothrow) Kind;
  if (b == nullptr) return OutOfMemory;
  b->data = std::move(data);
  *out = b;
  return Ok;
}

// A brush of the given details (copied once into their shared block).
template <class Kind>
Status make(BrushData&& data, BrushDetails&& details, Kind** out) {
  try {
    data.more = std::make_shared<const BrushDetails>(std::move(details));
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  return make(std::move(data), out);
}

// The centre of a path gradient: the centroid (mean) of the path's points.
GpPointF centroid(PathView path) {
  double sx = 0, sy = 0;
  for (GpPointF p : path.points) sx += p.X, sy += p.Y;
  double n = static_cast<double>(path.points.size());
  return {static_cast<REAL>(sx / n), static_cast<REAL>(sy / n)};
}

// What both linear gradient calls share: the rectangle, the two colours and
// the wrap mode, checked; false when one is refused.
bool linearGradient(const GpRect* rect, ARGB color1, ARGB color2, WrapMode wrap, BrushData& d,
                    BrushDetails& x) {
  if (rect == nullptr || rect->Width <= 0 || rect->Height <= 0 || wrap < WrapModeTile ||
      wrap > WrapModeClamp)
    return false;
  d.kind = BrushKind::LinearGradient;
  x.rect = {static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y), static_cast<REAL>(rect->Width),
            static_cast<REAL>(rect->Height)};
  d.color = color1;
  x.color2 = color2;
  x.wrap = wrap;
  return true;
}

}  // namespace

extern "C" {

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (brush == nullptr) return InvalidParameter;
  *brush = nullptr;
  BrushData d;
  d.kind = BrushKind::Solid;
  d.color = color;
  return make(std::move(d), brush);
}

Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  if (brush == nullptr || brush->data.kind != BrushKind::Solid) return InvalidParameter;
  brush->data.color = color;
  return Ok;
}

Status GdipCreateHatchBrush(HatchStyle style, ARGB foreground, ARGB background, GpHatch** brush) {
  if (brush == nullptr) return InvalidParameter;
  *brush = nullptr;
  if (style < HatchStyleHorizontal || style >= HatchStyleTotal) return InvalidParameter;
  BrushData d;
  BrushDetails x;
  d.kind = BrushKind::Hatch;
  x.hatchStyle = style;
  d.color = foreground;
  x.backColor = background;
  return make(std::move(d), std::move(x), brush);
}

Status GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2,
                                    LinearGradientMode mode, WrapMode wrap,
                                    GpLineGradient** brush) {
  if (brush == nullptr) return InvalidParameter;
  *brush = nullptr;
  if (mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal)
    return InvalidParameter;
  BrushData d;
  BrushDetails x;
  if (!linearGradient(rect, color1, color2, wrap, d, x)) return InvalidParameter;
  x.mode = mode;
  return make(std::move(d), std::move(x), brush);
}

Status GdipCreateLineBrushFromRectWithAngleI(const GpRect* rect, ARGB color1, ARGB color2,
                                             REAL angle, BOOL isAngleScalable, WrapMode wrap,
                                             GpLineGradient** brush) {
  if (brush == nullptr) return InvalidParameter;
  *brush = nullptr;
  if (!std::isfinite(angle)) return InvalidParameter;
  BrushData d;
  BrushDetails x;
  if (!linearGradient(rect, color1, color2, wrap, d, x)) return InvalidParameter;
  x.angled = true;
  x.angle = angle;
  x.angleScalable = isAngleScalable != 0;
  return make(std::move(d), std::move(x), brush);
}

Status GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
  if (brush == nullptr) return InvalidParameter;
  *brush = nullptr;
  if (path == nullptr || path->data.points.empty()) return InvalidParameter;
  try {
    BrushData d;
    BrushDetails x;
    d.kind = BrushKind::PathGradient;
    x.path = SharedPath(path->data);
    x.center = centroid(x.path);
    // Both default to opaque white until the caller sets them.
    d.color = 0xffffffff;
    x.surround = {0xffffffff};
    return make(std::move(d), std::move(x), brush);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

Status GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  if (brush == nullptr || brush->data.kind != BrushKind::PathGradient) return InvalidParameter;
  brush->data.color = color;
  return Ok;
}

Status GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count) {
  if (brush == nullptr || count == nullptr || brush->data.kind != BrushKind::PathGradient)
    return InvalidParameter;
  *count = static_cast<INT>(brush->data.details().path.view().points.size());
  return Ok;
}

Status GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors,
                                                  INT* count) {
  if (brush == nullptr || colors == nullptr || count == nullptr ||
      brush->data.kind != BrushKind::PathGradient)
    return InvalidParameter;
  const INT points = static_cast<INT>(brush->data.details().path.view().points.size());
  if (*count < 1 || *count > points) return InvalidParameter;
  try {
    // Operations recorded with the brush keep the details they were drawn with.
    auto changed = std::make_shared<BrushDetails>(brush->data.details());
    changed->surround.assign(colors, colors + *count);
    brush->data.more = std::move(changed);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  return Ok;
}

Status GdipCloneBrush(GpBrush* brush, GpBrush** clone) {
  if (brush == nullptr || clone == nullptr) return InvalidParameter;
  *clone = nullptr;
  try {
    return make(BrushData(brush->data), clone);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

Status GdipDeleteBrush(GpBrush* brush) {
  if (brush == nullptr) return InvalidParameter;
  delete brush;
  return Ok;
}

}  // extern "C"
