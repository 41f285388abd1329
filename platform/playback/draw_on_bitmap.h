// SPDX-License-Identifier: MIT
// Drawing one operation at once, for graphics contexts over bitmaps.
#pragma once

#include "platform/graphics/image.h"

namespace platform::graphics {

// Draws one operation onto a 32-bit bitmap's pixels.
void drawOpOnBitmap(GpBitmap& bitmap, const Op& op);

}  // namespace platform::graphics
