// SPDX-License-Identifier: MIT
// Brush attributes of version-2 pictures: the brush records, the hatch
// table, and the brush each fill is painted with.
#include <cstdint>
#include <memory>

#include "filter/stream/vstream.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

// Brush kinds of the brush colour record.
constexpr std::uint32_t kSolidBrush = 0;
constexpr std::uint32_t kLinearGradient = 1;

// Hatch style of each brush pattern from 1 to 31. Pattern 4 is solid, so it
// has no entry; patterns beyond the table fall back to the brush kind.
constexpr std::uint32_t kLastHatchPattern = 31;
constexpr std::uint32_t kSolidPattern = 4;
constexpr HatchStyle kHatchStyles[kLastHatchPattern + 1] = {
    HatchStyleHorizontal,         // 0: none
    HatchStyle50Percent,          // 1
    HatchStyle25Percent,          // 2
    HatchStyle10Percent,          // 3
    HatchStyleHorizontal,         // 4: solid
    HatchStyleCross,              // 5
    HatchStyleDiagonalCross,      // 6
    HatchStyleDiagonalCross,      // 7
    HatchStyleHorizontal,         // 8
    HatchStyleHorizontal,         // 9
    HatchStyleVertical,           // 10
    HatchStyleVertical,           // 11
    HatchStyleBackwardDiagonal,   // 12
    HatchStyleBackwardDiagonal,   // 13
    HatchStyleForwardDiagonal,    // 14
    HatchStyleForwardDiagonal,    // 15
    HatchStyleSmallCheckerBoard,  // 16
    HatchStyleLargeCheckerBoard,  // 17
    HatchStyleHorizontalBrick,    // 18
    HatchStyleDiagonalBrick,      // 19
    HatchStyleZigZag,             // 20
    HatchStyleHorizontalBrick,    // 21
    HatchStyleShingle,            // 22
    HatchStyleDivot,              // 23
    HatchStyleWeave,              // 24
    HatchStylePlaid,              // 25
    HatchStyleSphere,             // 26
    HatchStylePlaid,              // 27
    HatchStyleLargeConfetti,      // 28
    HatchStyleDottedDiamond,      // 29
    HatchStyleWave,               // 30
    HatchStyleSphere,             // 31
};

}  // namespace

void WPG2::handleBrushGradient() {
  // The angle comes first in both record widths, 16.16 fixed point with the
  // fraction first, counter-clockwise; the reference point and flags that
  // follow are not used. The record also makes the next brush follow the
  // brush kind rather than a hatch.
  //
  // The reference point is two fractions of the figure (0xFFFF the far
  // side). Real files pair it with the angle, (1/2, 1) at 0 degrees and
  // (1, 1/2) at 90, and others carry (0, 0): the two groups point at
  // opposite ends, so one of them is drawn reversed whichever colour lies
  // at the point. Nothing found says which, so every linear gradient keeps
  // the colour order pictures were drawn with until now.
  const std::uint16_t fraction = stream->readWord();
  const auto whole = static_cast<std::int16_t>(stream->readWord());
  attributes.gradientAngle = whole + fraction / 65536.0;
  attributes.brushPattern = 0;
}

void WPG2::handleBrushColor(bool wideChannels) {
  attributes.gradientKind = stream->readByte();
  if (attributes.gradientKind == kSolidBrush) {
    attributes.brushColor = wideChannels ? readWideColor() : readColor();
    return;
  }
  const std::int32_t count = stream->readWord();
  const std::int32_t colorSize = wideChannels ? 8 : 4;
  attributes.brushColor = wideChannels ? readWideColor() : readColor();
  // Straight to the last colour; a count below 2 steps back and reads what is there.
  stream->seek((count - 2) * colorSize, VStream::kFromCurrent);
  attributes.brushColor2 = wideChannels ? readWideColor() : readColor();
}

void WPG2::handleBrushPattern() { attributes.brushPattern = stream->readWord(); }

std::unique_ptr<platform::graphics::Brush> WPG2::makeBrush(GpPath* path) {
  const Attributes& a = attributes;
  auto brush = std::make_unique<platform::graphics::Brush>();

  // A pattern hatches a solid brush only: under a gradient brush the
  // gradient is drawn (background bars of real pictures carry pattern 2
  // beside a two-colour gradient their design shows).
  if (a.gradientKind == kSolidBrush && a.brushPattern >= 1 && a.brushPattern <= kLastHatchPattern &&
      a.brushPattern != kSolidPattern) {
    GpHatch* hatch = nullptr;
    brush->check(
        GdipCreateHatchBrush(kHatchStyles[a.brushPattern], a.brushColor, a.brushBackColor, &hatch));
    brush->reset(reinterpret_cast<GpBrush*>(hatch));
    return brush;
  }

  if (a.gradientKind == kSolidBrush) {
    GpSolidFill* solid = nullptr;
    brush->check(GdipCreateSolidFill(a.brushColor, &solid));
    brush->reset(reinterpret_cast<GpBrush*>(solid));
    return brush;
  }

  // Gradients are laid over the figure, so without one there is no brush.
  if (path == nullptr) return nullptr;

  if (a.gradientKind == kLinearGradient) {
    GpRect bounds{};
    brush->check(GdipGetPathWorldBoundsI(path, &bounds, nullptr, nullptr));
    // The first colour lies at the smallest y, which the world transform
    // puts at the figure's bottom: brushColor shows at the top. An angle
    // turns that counter-clockwise as the picture shows it, which in the
    // file's upward y is a quarter turn on from the platform's clockwise 0.
    GpLineGradient* linear = nullptr;
    if (a.gradientAngle == 0) {
      brush->check(GdipCreateLineBrushFromRectI(&bounds, a.brushColor2, a.brushColor,
                                                LinearGradientModeVertical, WrapModeTile, &linear));
    } else {
      brush->check(GdipCreateLineBrushFromRectWithAngleI(&bounds, a.brushColor2, a.brushColor,
                                                         static_cast<REAL>(90 + a.gradientAngle), 0,
                                                         WrapModeTile, &linear));
    }
    brush->reset(reinterpret_cast<GpBrush*>(linear));
    return brush;
  }

  GpPathGradient* radial = nullptr;
  brush->check(GdipCreatePathGradientFromPath(path, &radial));
  brush->reset(reinterpret_cast<GpBrush*>(radial));
  brush->check(GdipSetPathGradientCenterColor(radial, a.brushColor));
  INT points = 0;
  brush->check(GdipGetPathGradientPointCount(radial, &points));
  if (points >= 1) {
    INT one = 1;
    brush->check(GdipSetPathGradientSurroundColorsWithCount(radial, &a.brushColor2, &one));
  } else {
    brush->check(InvalidParameter);
  }
  return brush;
}

}  // namespace glib
