// SPDX-License-Identifier: MIT
// Version-1 attribute records and the pens and brushes built from them.
#include <cstdint>
#include <memory>
#include <new>

#include "filter/stream/skip.h"
#include "filter/stream/vstream.h"
#include "filter/wpg1/wpg1.h"

namespace glib {

namespace {

using platform::graphics::Brush;
using platform::graphics::Pen;

// Fill style 0 shows no fill; 1 and every style without a hatch below is
// the plain fill (solid or gradient).
constexpr std::uint8_t kFillHollow = 0;
constexpr int kNoHatch = -1;

// Platform hatch of each fill style (kNoHatch: plain fill).
constexpr int hatchForFillStyle(std::uint8_t style) {
  switch (style) {
    case 2: return HatchStyleBackwardDiagonal;
    case 3: return HatchStyleWideUpwardDiagonal;
    case 4:
    case 6: return HatchStyleWideDownwardDiagonal;
    case 5: return HatchStyleForwardDiagonal;
    case 7: return HatchStyleDarkDownwardDiagonal;
    case 8: return HatchStyleVertical;
    case 9: return HatchStyleLightVertical;
    case 10: return HatchStyleDarkVertical;
    case 11: return HatchStyle10Percent;
    case 12: return HatchStyle25Percent;
    case 13: return HatchStyle30Percent;
    case 14: return HatchStyle50Percent;
    case 15: return HatchStyle70Percent;
    case 16: return HatchStyle80Percent;
    case 17: return HatchStyle90Percent;
    case 18: return HatchStyle40Percent;
    case 19: return HatchStyle05Percent;
    case 20: return HatchStyleNarrowHorizontal;
    case 21: return HatchStyleLightHorizontal;
    case 22: return HatchStyleHorizontal;
    case 23: return HatchStyleSmallGrid;
    case 24: return HatchStyleDottedGrid;
    case 25: return HatchStyleCross;
    case 26: return HatchStyleDottedDiamond;
    case 27: return HatchStyleOutlinedDiamond;
    case 28: return HatchStyleDiagonalCross;
    case 29: return HatchStyleHorizontalBrick;
    case 30: return HatchStyleDiagonalBrick;
    case 32: return HatchStyleWeave;
    case 35:
    case 37:
    case 46: return HatchStylePlaid;
    case 36: return HatchStyleLargeConfetti;
    default: return kNoHatch;
  }
}

// RenditionAttributes flags and the fields they announce.
constexpr std::uint16_t kRenditionGradientKind = 0x0040;
constexpr std::uint16_t kRenditionColors = 0x0008;
constexpr std::uint16_t kRenditionHatchBack = 0x0004;

struct UnusedField {
  std::uint16_t flag;
  std::uint32_t size;
};
// Fields read over before the kind byte, and between it and the colours.
constexpr UnusedField kUnusedBeforeKind[] = {{0x8000, 2}, {0x4000, 2}, {0x2000, 2}, {0x1000, 4},
                                             {0x0800, 4}, {0x0400, 4}, {0x0080, 2}};
constexpr UnusedField kUnusedAfterKind[] = {{0x0020, 4}, {0x0010, 4}};

// Red, green, blue and transparency; alpha is 255 - transparency.
ARGB readRgbt(VStream* stream) {
  std::uint8_t c[4] = {};
  stream->read(c, 1, 4);
  return (ARGB{static_cast<std::uint8_t>(255 - c[3])} << 24) | (ARGB{c[0]} << 16) |
         (ARGB{c[1]} << 8) | c[2];
}

std::unique_ptr<Brush> solidBrush(ARGB color) {
  GpSolidFill* fill = nullptr;
  const Status status = GdipCreateSolidFill(color, &fill);
  return std::make_unique<Brush>(reinterpret_cast<GpBrush*>(fill), status);
}

}  // namespace

DrawingAttributes& WPG1::attributesFor(bool& pending) {
  if (pending) {
    pending = false;
    return savedAttributes;
  }
  return attributes;
}

void WPG1::handleFillAttributes() {
  const std::uint8_t style = stream->readByte();
  const std::uint8_t index = stream->readByte();
  DrawingAttributes& a = attributesFor(fillPending);
  a.fillStyle = style;
  a.fillColor = paletteColor(index);
}

void WPG1::handleLineAttributes() {
  const std::uint8_t style = stream->readByte();
  const std::uint8_t index = stream->readByte();
  const std::uint16_t width = stream->readWord();
  DrawingAttributes& a = attributesFor(linePending);
  a.lineStyle = style;
  a.lineColor = paletteColor(index);
  a.lineWidth = width;
}

void WPG1::handleMarkerAttributes() {
  stream->readByte();
  stream->readByte();
  stream->readWord();
}

void WPG1::handleOutputAttributes() {
  stream->readByte();
  stream->readByte();
}

void WPG1::handleRenditionAttributes() {
  const std::uint16_t flags = stream->readWord();
  DrawingAttributes& a = attributesFor(renditionPending);
  for (const UnusedField& f : kUnusedBeforeKind) {
    if (flags & f.flag) stream_bytes::skip(*stream, f.size);
  }
  if (flags & kRenditionGradientKind) {
    const std::uint8_t kind = stream->readByte();
    stream->readByte();
    a.gradientKind = std::uint32_t{kind} + 1;
  }
  for (const UnusedField& f : kUnusedAfterKind) {
    if (flags & f.flag) stream_bytes::skip(*stream, f.size);
  }
  if (flags & kRenditionColors) {
    const std::uint16_t count = stream->readWord();
    const ARGB first = readRgbt(stream);
    a.fillColor = first;
    if (count == 2) {
      a.gradientColor = readRgbt(stream);
      stream->readWord();
    } else if (count < 2) {
      a.gradientColor = first;
    }
  }
  if (flags & kRenditionHatchBack) a.hatchBackColor = readRgbt(stream);
}

std::unique_ptr<Pen> WPG1::makePen(std::uint8_t style, std::uint32_t width, ARGB color) {
  GpPen* native = nullptr;
  const Status status = GdipCreatePen1(color, static_cast<REAL>(width), UnitWorld, &native);
  auto pen = std::make_unique<Pen>(native, status);
  switch (style) {
    case 0: pen->check(GdipSetPenColor(native, 0)); break;  // no visible outline
    case 2:
    case 5:
    case 7: pen->check(GdipSetPenDashStyle(native, DashStyleDash)); break;
    case 3: pen->check(GdipSetPenDashStyle(native, DashStyleDot)); break;
    case 4: pen->check(GdipSetPenDashStyle(native, DashStyleDashDot)); break;
    case 6: pen->check(GdipSetPenDashStyle(native, DashStyleDashDotDot)); break;
    default: break;  // 1 and every style above 7: solid
  }
  return pen;
}

std::unique_ptr<Brush> WPG1::makeBrush(const DrawingAttributes& a, GpPath* path) {
  if (a.fillStyle == kFillHollow) return solidBrush(0);
  const int hatch = hatchForFillStyle(a.fillStyle);
  if (hatch != kNoHatch) {
    GpHatch* native = nullptr;
    const Status status = GdipCreateHatchBrush(static_cast<HatchStyle>(hatch), a.fillColor,
                                               a.hatchBackColor, &native);
    return std::make_unique<Brush>(reinterpret_cast<GpBrush*>(native), status);
  }

  if (a.gradientKind == 0 || path == nullptr) return solidBrush(a.fillColor);

  if (a.gradientKind == 1) {
    // The first colour lies at the smallest y of the file, which the flipped
    // world transform puts at the figure's bottom.
    GpRect bounds{};
    GdipGetPathWorldBoundsI(path, &bounds, nullptr, nullptr);
    GpLineGradient* native = nullptr;
    const Status status = GdipCreateLineBrushFromRectI(
        &bounds, a.gradientColor, a.fillColor, LinearGradientModeVertical, WrapModeTile, &native);
    return std::make_unique<Brush>(reinterpret_cast<GpBrush*>(native), status);
  }

  GpPathGradient* native = nullptr;
  const Status status = GdipCreatePathGradientFromPath(path, &native);
  auto brush = std::make_unique<Brush>(reinterpret_cast<GpBrush*>(native), status);
  brush->check(GdipSetPathGradientCenterColor(native, a.fillColor));
  INT points = 0;
  brush->check(GdipGetPathGradientPointCount(native, &points));
  if (points >= 1) {
    INT count = 1;
    const ARGB surround = a.gradientColor;
    brush->check(GdipSetPathGradientSurroundColorsWithCount(native, &surround, &count));
  } else {
    brush->lastStatus = InvalidParameter;
  }
  return brush;
}

}  // namespace glib
