// SPDX-License-Identifier: MIT
// The two version-1 bitmap records: their fixed fields here, the pixel data
// with the drawer in filter/draw.
#include <cstdint>

#include "filter/draw/wpg1_bitmap.h"
#include "filter/stream/little_endian.h"
#include "filter/stream/vstream.h"
#include "filter/wpg1/wpg1.h"

namespace glib {

namespace {

using stream_bytes::le16;

}  // namespace

bool WPG1::handleBitmap() {
  std::uint8_t data[10];
  if (stream->read(data, sizeof data, 1) != 1) return false;
  // Before any start record there is no picture to draw on.
  if (graphics() == nullptr) return true;
  return wpg1::drawBitmap(bitmapCanvas(), nullptr, le16(data), le16(data + 2), le16(data + 4));
}

bool WPG1::handleBitmapType2() {
  std::uint8_t data[20];
  if (stream->read(data, sizeof data, 1) != 1) return false;
  if (graphics() == nullptr) return true;
  const wpg1::BitmapPlacement placement{
      static_cast<std::int16_t>(le16(data + 2)), static_cast<std::int16_t>(le16(data + 4)),
      static_cast<std::int16_t>(le16(data + 6)), static_cast<std::int16_t>(le16(data + 8))};
  return wpg1::drawBitmap(bitmapCanvas(), &placement, le16(data + 10), le16(data + 12),
                          le16(data + 14));
}

}  // namespace glib
