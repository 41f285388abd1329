// SPDX-License-Identifier: MIT
// The affine transform behind matrices, world transforms and recorded
// operations. A point maps to (m11*x + m21*y + dx, m12*x + m22*y + dy);
// doubles inside, so chains of transforms do not drift.
#pragma once

#include <cmath>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  bool isIdentity() const {
    return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0;
  }
  bool isFinite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
  }
  double determinant() const { return m11 * m22 - m12 * m21; }
  bool isInvertible() const {
    double d = determinant();
    return isFinite() && std::isfinite(d) && d != 0;
  }
  GpPointF apply(GpPointF p) const {
    return {static_cast<REAL>(m11 * p.X + m21 * p.Y + dx),
            static_cast<REAL>(m12 * p.X + m22 * p.Y + dy)};
  }
  void apply(double x, double y, double& ox, double& oy) const {
    ox = m11 * x + m21 * y + dx;
    oy = m12 * x + m22 * y + dy;
  }
  // The transform that applies `first`, then this one.
  Affine after(const Affine& first) const {
    return {first.m11 * m11 + first.m12 * m21,    first.m11 * m12 + first.m12 * m22,
            first.m21 * m11 + first.m22 * m21,    first.m21 * m12 + first.m22 * m22,
            first.dx * m11 + first.dy * m21 + dx, first.dx * m12 + first.dy * m22 + dy};
  }
  // How much the transform stretches lengths on average (geometric mean of
  // the axes), used to measure pen widths in device pixels.
  double scale() const { return std::sqrt(std::fabs(determinant())); }
  // The longest a unit length can become, for conservative bounds.
  double maxScale() const {
    double a = std::hypot(m11, m12), b = std::hypot(m21, m22);
    return a > b ? a : b;
  }
};

// The transform that maps the rectangle src onto dest (either may be
// mirrored by a negative size; src must not be empty).
inline Affine rectToRect(const GpRectF& src, const GpRectF& dest) {
  const double sx = dest.Width / double(src.Width), sy = dest.Height / double(src.Height);
  return {sx, 0, 0, sy, dest.X - src.X * sx, dest.Y - src.Y * sy};
}

}  // namespace platform::graphics
