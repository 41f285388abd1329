// SPDX-License-Identifier: MIT
// Drawing of the version-1 bitmap records (Bitmap and BitmapType2): the
// run-length data is decoded into a pixel block, turned to the orientation
// of its placement rectangle and drawn into the recorded picture.
#pragma once

#include <cstdint>

#include "filter/draw/bitmap_drawing.h"

namespace glib::wpg1 {

// Two opposite corners of a BitmapType2 rectangle, in picture units.
struct BitmapPlacement {
  std::int16_t x1 = 0;
  std::int16_t y1 = 0;
  std::int16_t x2 = 0;
  std::int16_t y2 = 0;
};

// Reads the coded pixel data from canvas.stream and draws it: into the
// placement rectangle (mirrored where its corners ask for it), or without one
// at the picture's origin at its own size under an identity transform.
// Returns false only when the pixel block cannot be had (a size of 0, beyond
// the platform's pixel limit or the picture's budget): the load then fails.
// A decoding failure draws nothing but still counts the bitmap.
bool drawBitmap(const BitmapCanvas& canvas, const BitmapPlacement* placement, std::uint16_t width,
                std::uint16_t height, std::uint16_t depth);

}  // namespace glib::wpg1
