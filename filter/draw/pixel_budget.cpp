// SPDX-License-Identifier: MIT
#include "filter/draw/pixel_budget.h"

#include <algorithm>

namespace glib {

bool claimBitmapPixels(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height) {
  if (!platform::graphics::pixelCountAllowed(width, height)) return false;
  const std::int64_t pixels = std::int64_t{width} * height;
  std::int64_t& claimed = bitmaps.claimedPixels();
  if (pixels > kPicturePixelBudget - claimed) return false;
  claimed += pixels;
  return true;
}

void returnBitmapPixels(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height) {
  std::int64_t& claimed = bitmaps.claimedPixels();
  claimed = std::max<std::int64_t>(0, claimed - std::int64_t{width} * height);
}

void countBitmap(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height) {
  bitmaps.count += 1;
  bitmaps.maxWidth = std::max(bitmaps.maxWidth,
                              static_cast<std::int32_t>(std::min<std::uint32_t>(width, INT32_MAX)));
  bitmaps.maxHeight = std::max(
      bitmaps.maxHeight, static_cast<std::int32_t>(std::min<std::uint32_t>(height, INT32_MAX)));
}

}  // namespace glib
