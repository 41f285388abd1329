// SPDX-License-Identifier: MIT
// Which pixels of a bitmap a document writes for one drawing of it, and
// where they go, as playback samples and clips them.
#pragma once

#include <optional>

#include "platform/graphics/affine.h"
#include "platform/graphics/record.h"

namespace platform::graphics::document {

struct BitmapPart {
  Affine toDevice;             // bitmap pixels to output pixels
  double x0, y0, x1, y1;       // what shows, in bitmap pixels
  int x, y, width, height;     // the pixels written
  bool clip;                   // what shows is less than the pixels written
};

// The part of bitmap that src (bitmap pixels) maps onto dest (user space of
// toDevice); nothing when nothing shows. A whole-pixel part is written
// alone, as playback samples only it (no neighbouring pixels bleed in at
// its edges when it is scaled); any other is the whole bitmap, clipped.
std::optional<BitmapPart> bitmapPart(const BitmapSnapshot& bitmap, const GpRectF& src,
                                     const GpRectF& dest, const Affine& toDevice);

}  // namespace platform::graphics::document
