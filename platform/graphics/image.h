// SPDX-License-Identifier: MIT
// The image handles: bitmaps over caller memory and recorded metafiles.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/record.h"

namespace platform::graphics {

enum class ImageKind { Bitmap, Metafile };

// Bytes per row of a pixel format at a width; 0 for formats we do not hold.
std::int64_t minimumStride(PixelFormat format, std::int64_t width);
int bitsPerPixel(PixelFormat format);
bool isIndexed(PixelFormat format);

}  // namespace platform::graphics

struct GpImage {
  explicit GpImage(platform::graphics::ImageKind k) : kind(k) {}
  virtual ~GpImage() = default;
  GpImage(const GpImage&) = delete;
  GpImage& operator=(const GpImage&) = delete;
  platform::graphics::ImageKind kind;
};

struct GpBitmap : GpImage {
  GpBitmap() : GpImage(platform::graphics::ImageKind::Bitmap) {}
  INT width = 0;
  INT height = 0;
  INT stride = 0;  // negative: rows go upwards in memory from scan0
  PixelFormat format = PixelFormatUndefined;
  BYTE* scan0 = nullptr;          // first (top) row
  std::unique_ptr<BYTE[]> owned;  // set when the platform allocated the rows
  std::vector<ARGB> palette;      // indexed formats
  float dpiX = 96, dpiY = 96;
};

struct GpMetafile : GpImage {
  GpMetafile() : GpImage(platform::graphics::ImageKind::Metafile) {}
  // Shared with the context recording into it, which may outlive this.
  std::shared_ptr<platform::graphics::MetafileContent> content;
};

namespace platform::graphics {

inline GpBitmap* asBitmap(GpImage* image) {
  return image && image->kind == ImageKind::Bitmap ? static_cast<GpBitmap*>(image) : nullptr;
}
inline GpMetafile* asMetafile(GpImage* image) {
  return image && image->kind == ImageKind::Metafile ? static_cast<GpMetafile*>(image) : nullptr;
}

// The colour of pixel (x, y) of a bitmap, straight ARGB.
ARGB bitmapPixel(const GpBitmap& bitmap, int x, int y);

// The bitmap's pixels, premultiplied, for recording and playback: a copy,
// or the caller's pages themselves when they are premultiplied rows of
// cairo's length in a block made read-only (VirtualProtect); null when the
// memory cannot be had.
std::shared_ptr<const BitmapSnapshot> snapshotBitmap(const GpBitmap& bitmap);

}  // namespace platform::graphics
