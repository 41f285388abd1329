// SPDX-License-Identifier: MIT
#include "platform/document/bitmap_part.h"

#include <algorithm>
#include <cmath>

namespace platform::graphics::document {

std::optional<BitmapPart> bitmapPart(const BitmapSnapshot& bitmap, const GpRectF& src,
                                     const GpRectF& dest, const Affine& toDevice) {
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels == nullptr) return std::nullopt;
  if (src.Width == 0 || src.Height == 0 || dest.Width == 0 || dest.Height == 0)
    return std::nullopt;
  BitmapPart p;
  p.toDevice = toDevice.after(rectToRect(src, dest));
  if (!p.toDevice.isInvertible()) return std::nullopt;
  p.x0 = std::max(0.0, std::min<double>(src.X, double(src.X) + src.Width));
  p.y0 = std::max(0.0, std::min<double>(src.Y, double(src.Y) + src.Height));
  p.x1 = std::min<double>(bitmap.width, std::max<double>(src.X, double(src.X) + src.Width));
  p.y1 = std::min<double>(bitmap.height, std::max<double>(src.Y, double(src.Y) + src.Height));
  if (!(p.x1 > p.x0 && p.y1 > p.y0)) return std::nullopt;
  const bool alone = p.x0 == std::floor(p.x0) && p.y0 == std::floor(p.y0) &&
                     p.x1 == std::floor(p.x1) && p.y1 == std::floor(p.y1) &&
                     (p.x1 - p.x0 < bitmap.width || p.y1 - p.y0 < bitmap.height);
  p.x = alone ? static_cast<int>(p.x0) : 0;
  p.y = alone ? static_cast<int>(p.y0) : 0;
  p.width = alone ? static_cast<int>(p.x1 - p.x0) : bitmap.width;
  p.height = alone ? static_cast<int>(p.y1 - p.y0) : bitmap.height;
  p.clip = !alone && (p.x0 > 0 || p.y0 > 0 || p.x1 < bitmap.width || p.y1 < bitmap.height);
  return p;
}

}  // namespace platform::graphics::document
