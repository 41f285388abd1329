// SPDX-License-Identifier: MIT
// The brush handle and what a recorded operation keeps of it. One record
// serves every kind; the kind's handle types (GpSolidFill, GpHatch, ...) are
// the same object seen through the flat API.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/path.h"

namespace platform::graphics {

enum class BrushKind { Solid, Hatch, LinearGradient, PathGradient };

// What a brush other than a solid one adds to its kind and colour.
struct BrushDetails {
  // Hatch
  HatchStyle hatchStyle = HatchStyleHorizontal;
  ARGB backColor = 0xff000000;

  // Linear gradient: the brush's color at the rectangle's start edge, color2
  // at its end, in the direction of mode, or of angle (degrees clockwise from
  // the x axis) when angled. A scalable angle is taken in the rectangle
  // stretched to a square, as the modes are; a plain one in the rectangle
  // itself.
  GpRectF rect{};
  ARGB color2 = 0xff000000;
  LinearGradientMode mode = LinearGradientModeHorizontal;
  bool angled = false;
  REAL angle = 0;
  bool angleScalable = false;
  WrapMode wrap = WrapModeTile;

  // Path gradient: the boundary path, its centre and colours (the brush's
  // color is the centre colour); surround has one colour per boundary point
  // (the last one given repeats to the end). The path is a recorded one, so
  // a figure filled with the gradient of its own path holds that path once.
  SharedPath path;
  GpPointF center{};
  std::vector<ARGB> surround;
};

// A brush as its handle and every recorded operation hold it: the kind and
// colour inline (all a solid brush is), the rest shared and immutable, so a
// recorded fill is small and copying a brush copies no pattern.
struct BrushData {
  BrushKind kind = BrushKind::Solid;
  ARGB color = 0xff000000;  // solid colour; hatch foreground; first or centre colour
  std::shared_ptr<const BrushDetails> more;  // null for a solid brush

  // The details; defaults for a solid brush.
  const BrushDetails& details() const;
};

// Whether two brushes' details are the same bit for bit, so that one may
// stand for the other with no change to any output.
bool sameDetails(const BrushDetails& a, const BrushDetails& b);

}  // namespace platform::graphics

struct GpBrush {
  platform::graphics::BrushData data;
};
struct GpSolidFill : GpBrush {};
struct GpHatch : GpBrush {};
struct GpLineGradient : GpBrush {};
struct GpPathGradient : GpBrush {};
