// SPDX-License-Identifier: MIT
// The matrix handle.
#pragma once

#include "platform/graphics/affine.h"

struct GpMatrix {
  platform::graphics::Affine affine;
};
