// SPDX-License-Identifier: MIT
// Pen flat calls.
#include "platform/graphics/pen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

namespace platform::graphics {

namespace {
bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
}  // namespace

bool samePen(const PenData& a, const PenData& b) {
  if (a.color != b.color || !sameBits(a.width, b.width) || a.dashStyle != b.dashStyle ||
      a.startCap != b.startCap || a.endCap != b.endCap || a.dashCap != b.dashCap ||
      a.join != b.join || !sameBits(a.miterLimit, b.miterLimit) ||
      a.dashes.size() != b.dashes.size())
    return false;
  for (std::size_t i = 0; i < a.dashes.size(); ++i)
    if (!sameBits(a.dashes[i], b.dashes[i])) return false;
  return true;
}

std::vector<double> penDashPattern(const PenData& pen) {
  switch (pen.dashStyle) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return {pen.dashes.begin(), pen.dashes.end()};
    case DashStyleSolid: break;
  }
  return {};
}

LineCap figureCap(const PenData& pen, bool atStart) {
  if (!penDashPattern(pen).empty()) {
    if (pen.dashCap == DashCapRound) return LineCapRound;
    return pen.dashCap == DashCapTriangle ? LineCapTriangle : LineCapFlat;
  }
  return atStart ? pen.startCap : pen.endCap;
}

double penHalfExtent(const PenData& pen) {
  double half = pen.width / 2.0;
  // A miter can reach out to half the limit times the width; square caps
  // reach half a width diagonally.
  if (pen.join == LineJoinMiter || pen.join == LineJoinMiterClipped)
    half *= std::max(1.0, static_cast<double>(pen.miterLimit));
  else if (pen.startCap == LineCapSquare || pen.endCap == LineCapSquare)
    half *= std::sqrt(2.0);
  return half;
}

}  // namespace platform::graphics

namespace {
bool validCap(LineCap c) { return c >= LineCapFlat && c <= LineCapTriangle; }
}  // namespace

extern "C" {

Status GdipCreatePen1(ARGB color, REAL width, Unit unit, GpPen** pen) {
  if (pen == nullptr) return InvalidParameter;
  *pen = nullptr;
  // A pen measured in world units is the only kind our contexts need; the
  // others would need a page unit we do not have.
  if (!std::isfinite(width) || width < 0 || (unit != UnitWorld && unit != UnitPixel))
    return InvalidParameter;
  *pen = new (std::nothrow) GpPen{};
  if (*pen == nullptr) return OutOfMemory;
  (*pen)->data.color = color;
  (*pen)->data.width = width;
  return Ok;
}

Status GdipDeletePen(GpPen* pen) {
  if (pen == nullptr) return InvalidParameter;
  delete pen;
  return Ok;
}

Status GdipSetPenColor(GpPen* pen, ARGB color) {
  if (pen == nullptr) return InvalidParameter;
  pen->data.color = color;
  return Ok;
}

Status GdipSetPenDashStyle(GpPen* pen, DashStyle style) {
  if (pen == nullptr || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  if (style == DashStyleCustom && pen->data.dashes.empty()) pen->data.dashes = {1};
  pen->data.dashStyle = style;
  return Ok;
}

Status GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  if (pen == nullptr || dashes == nullptr || count <= 0) return InvalidParameter;
  bool anyLength = false;
  for (INT i = 0; i < count; ++i) {
    if (!std::isfinite(dashes[i]) || dashes[i] < 0) return InvalidParameter;
    anyLength = anyLength || dashes[i] > 0;
  }
  // An all-zero pattern would have no period to repeat.
  if (!anyLength) return InvalidParameter;
  pen->data.dashes.assign(dashes, dashes + count);
  pen->data.dashStyle = DashStyleCustom;
  return Ok;
}

Status GdipSetPenLineCap197819(GpPen* pen, LineCap startCap, LineCap endCap, DashCap dashCap) {
  if (pen == nullptr || !validCap(startCap) || !validCap(endCap) ||
      (dashCap != DashCapFlat && dashCap != DashCapRound && dashCap != DashCapTriangle))
    return InvalidParameter;
  pen->data.startCap = startCap;
  pen->data.endCap = endCap;
  pen->data.dashCap = dashCap;
  return Ok;
}

Status GdipSetPenLineJoin(GpPen* pen, LineJoin join) {
  if (pen == nullptr || join < LineJoinMiter || join > LineJoinMiterClipped)
    return InvalidParameter;
  pen->data.join = join;
  return Ok;
}

}  // extern "C"
