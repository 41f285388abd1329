// SPDX-License-Identifier: MIT
// Drawing of the version-2 bitmap data record: a 6-byte header (width,
// height, depth code, compression) and plain or run-length coded rows,
// decoded into a pixel block and drawn into the box of the bitmap record
// before it (or, with none, at the picture's origin).
#pragma once

#include <cstdint>

#include "filter/draw/bitmap_drawing.h"

namespace glib::wpg2 {

// The box of a bitmap record in picture units; the y axis points up, so a
// box that holds anything has top above bottom.
struct BitmapBox {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Bits per pixel of a header's depth code; 0 for a code that is refused.
std::uint32_t bitsForDepthCode(std::uint8_t code);

// Reads the header and rows from canvas.stream, standing at the record's
// data, and draws the bitmap scaled into box, upright. Without a box (no
// bitmap record before it) or with an empty one the bitmap goes to the
// origin of the picture, width x height units, under an identity world
// transform (restored afterwards). True when
// it was drawn. A bitmap whose header is short, whose depth code or
// compression is unknown is not counted; one that is counted but cannot be
// had (a size of 0, beyond the pixel limit or the picture's budget) or fails
// to decode is absent from the picture.
bool drawBitmap(const BitmapCanvas& canvas, const BitmapBox* box);

}  // namespace glib::wpg2
