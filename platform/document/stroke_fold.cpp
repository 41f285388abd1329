// SPDX-License-Identifier: MIT
#include "platform/document/stroke_fold.h"

#include <algorithm>
#include <cmath>

namespace platform::graphics::document {
namespace {

bool similarWithin(const Affine& m, double relative) {
  const double a = std::hypot(m.m11, m.m12), b = std::hypot(m.m21, m.m22);
  const double dot = m.m11 * m.m21 + m.m12 * m.m22;
  return std::fabs(a - b) <= relative * std::max(a, b) && std::fabs(dot) <= relative * a * b;
}

}  // namespace

bool strokeFolds(const Affine& m, bool dashed) {
  return similarWithin(m, 0.01) && (!dashed || similarWithin(m, 1e-9));
}

}  // namespace platform::graphics::document
