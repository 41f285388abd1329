#include "filter/draw/pixel_budget.h"

#include <algorithm>

namespace glib {

bool claimBitmapPixels(WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  if (!platform::graphics::pixelCountAllowed(width, height)) return false;
  const std::int64_t pixels = std::int64_t{width} * height;
  std::int64_t& claimed = loader.budgetHolder->claimedPixels;
  if (pixels > kPicturePixelBudget - claimed) return false;
  claimed += pixels;
  return true;
}

void returnBitmapPixels(WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  std::int64_t& claimed = loader.budgetHolder->claimedPixels;
  claimed = std::max<std::int64_t>(0, claimed - std::int64_t{width} * height);
}

void countBitmap(WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  loader.bitmapCount += 1;
  loader.maxBitmapWidth =
      std::max(loader.maxBitmapWidth, static_cast<std::int32_t>(std::min<std::uint32_t>(width, INT32_MAX)));
  loader.maxBitmapHeight =
      std::max(loader.maxBitmapHeight, static_cast<std::int32_t>(std::min<std::uint32_t>(height, INT32_MAX)));
}

}  // namespace glib
