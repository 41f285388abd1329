// Drawing of the version-2 bitmap data record: a 6-byte header (width,
// height, depth code, compression) and plain or run-length coded rows,
// decoded into a pixel block and drawn into the box of the bitmap record
// before it (or, with none, at the picture's origin).
#pragma once

#include <cstdint>

namespace glib {
class WPG2;
}

namespace glib::wpg2 {

// Bits per pixel of a header's depth code; 0 for a code that is refused.
std::uint32_t bitsForDepthCode(std::uint8_t code);

// Reads the header and rows from loader.stream, standing at the record's
// data, and draws the bitmap scaled into loader.bitmapBox, upright. Without
// a bitmap record before it (or with an empty box) the bitmap goes to the
// origin of the picture, width x height units, under an identity world
// transform (restored afterwards). True when
// it was drawn. A bitmap whose header is short, whose depth code or
// compression is unknown is not counted; one that is counted but cannot be
// had (a size of 0, beyond the pixel limit or the picture's budget) or fails
// to decode is absent from the picture.
bool drawBitmap(WPG2& loader);

}  // namespace glib::wpg2
