// SPDX-License-Identifier: MIT
// Whether a stroke's path can go out already mapped to output pixels.
#pragma once

#include "platform/graphics/affine.h"

namespace platform::graphics::document {

// True when m scales every direction alike (a rotation, reflection and
// uniform scale) to within a hundredth, so a stroke mapped through it keeps
// its shape and only its width changes, by the transform's mean scale.
// Dashes are measured along the path in world units, so a transform that
// stretches one way a little more than the other shifts them along a long
// line: a dashed stroke folds only when lengths along any direction scale
// alike to within rounding.
bool strokeFolds(const Affine& m, bool dashed);

}  // namespace platform::graphics::document
