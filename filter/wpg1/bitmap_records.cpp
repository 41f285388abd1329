// The two version-1 bitmap records: their fixed fields here, the pixel data
// with the drawer in filter/draw.
#include <cstdint>

#include "filter/draw/wpg1_bitmap.h"
#include "filter/stream/vstream.h"
#include "filter/wpg1/wpg1.h"

namespace glib {

namespace {

std::uint16_t word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool WPG1::handleBitmap() {
  std::uint8_t data[10];
  if (stream->read(data, sizeof data, 1) != 1) return false;
  // Before any start record there is no picture to draw on.
  if (graphics == nullptr) return true;
  return wpg1::drawBitmap(bitmapCanvas(), nullptr, word(data), word(data + 2), word(data + 4));
}

bool WPG1::handleBitmapType2() {
  std::uint8_t data[20];
  if (stream->read(data, sizeof data, 1) != 1) return false;
  if (graphics == nullptr) return true;
  const wpg1::BitmapPlacement placement{
      static_cast<std::int16_t>(word(data + 2)), static_cast<std::int16_t>(word(data + 4)),
      static_cast<std::int16_t>(word(data + 6)), static_cast<std::int16_t>(word(data + 8))};
  return wpg1::drawBitmap(bitmapCanvas(), &placement, word(data + 10), word(data + 12), word(data + 14));
}

}  // namespace glib
