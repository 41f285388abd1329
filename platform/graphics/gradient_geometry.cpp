// SPDX-License-Identifier: MIT
// The one layout of linear gradients that every output draws from.
#include "platform/graphics/gradient_geometry.h"

#include <cmath>
#include <numbers>

namespace platform::graphics {
namespace {

// The angle of each mode, taken over the unit square.
double modeAngle(LinearGradientMode mode) {
  switch (mode) {
    case LinearGradientModeHorizontal: return 0;
    case LinearGradientModeVertical: return 90;
    case LinearGradientModeForwardDiagonal: return 45;
    case LinearGradientModeBackwardDiagonal: return 135;
  }
  return 0;
}

}  // namespace

LinearGradientGeometry linearGradientGeometry(const BrushDetails& d) {
  const bool unitSquare = !d.angled || d.angleScalable;
  const double w = unitSquare ? 1 : d.rect.Width, h = unitSquare ? 1 : d.rect.Height;
  // Degrees clockwise from the x axis (y grows downwards); the line goes
  // through the box's centre, from the corner furthest back along the
  // direction to the one furthest ahead, so the two colours touch the box's
  // corners.
  const double radians = (d.angled ? d.angle : modeAngle(d.mode)) * (std::numbers::pi / 180.0);
  const double dx = std::cos(radians), dy = std::sin(radians);
  const double half = (std::fabs(dx) * w + std::fabs(dy) * h) / 2;
  LinearGradientGeometry g;
  g.x0 = w / 2 - dx * half, g.y0 = h / 2 - dy * half;
  g.x1 = w / 2 + dx * half, g.y1 = h / 2 + dy * half;
  if (unitSquare)
    g.toUser = {d.rect.Width, 0, 0, d.rect.Height, d.rect.X, d.rect.Y};
  else
    g.toUser = {1, 0, 0, 1, d.rect.X, d.rect.Y};
  return g;
}

}  // namespace platform::graphics
