// SPDX-License-Identifier: MIT
// One picture held either as a block of pixels with its palette or as a
// platform image object. The host builds and reads these too (decoded
// pictures, the head of every layer), so the layout is fixed: the offsets
// below are those of a 32-bit build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/api/flat.h"
#include "platform/graphics/objects.h"
#include "platform/system/windows.h"

namespace glib {

class RasterImage {
 public:
  RasterImage() = default;
  RasterImage(const RasterImage&) = delete;
  RasterImage& operator=(const RasterImage&) = delete;
  // Not virtual: a layer starts with the holder's fields at offset 0.
  ~RasterImage() { reset(); }

  // Releases what the holder owns (only when ownsData) and empties it.
  // Inline so that the host, which does not link the filter, can use it.
  void reset() {
    release();
    bitsPerPixel = -1;
  }
  // Takes width x height 32-bit pixels: borrowed, or copied into new pages.
  void attachPixels(void* block, std::int32_t w, std::int32_t h, bool copy);
  // A new platform bitmap over pixels (no copy), or null.
  platform::graphics::Bitmap* makeBitmap();
  // The image to draw: image, else a bitmap over pixels made once, else null.
  platform::graphics::Image* platformImage() {
    if (image != nullptr) return image;
    if (pixels == nullptr) return nullptr;
    if (bitmap == nullptr) bitmap = makeBitmap();
    return bitmap;
  }
  // Bytes from one row to the next.
  std::int32_t stride() const {
    const std::int64_t bits = std::int64_t{bitsPerPixel} * width;
    return static_cast<std::int32_t>(rowsPadded ? ((bits + 31) / 8) & ~std::int64_t{3}
                                                : (bits + 7) / 8);
  }

  std::int32_t bitsPerPixel = -1;  // 32 for attached pixels, 0 for image only, -1 after reset
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool ownsData = true;  // reset frees pixels and deletes bitmap and image
  std::uint8_t reserved13[3] = {};
  std::uint8_t* pixels = nullptr;                // from VirtualAlloc, or borrowed; rows top first
  platform::graphics::Bitmap* bitmap = nullptr;  // cache made from pixels
  platform::graphics::Image* image = nullptr;    // drawn in preference to pixels
  ARGB palette[256];                             // left unset by the constructor
  std::uint8_t hostByte1052 = 1;
  std::uint8_t hostByte1053 = 0;
  bool rowsPadded = true;  // every row starts on a 4-byte boundary
  std::uint8_t reserved1055 = 0;
  std::uint32_t hostWord1056 = 0;
  std::uint32_t hostWord1060 = 256;
  std::uint32_t hostWord1064 = 0;

 private:
  // Frees what is owned; the pointers are null afterwards in every case.
  void release() {
    if (ownsData) {
      if (pixels != nullptr) VirtualFree(pixels, 0, MEM_RELEASE);
      delete bitmap;
      delete image;
    }
    pixels = nullptr;
    bitmap = nullptr;
    image = nullptr;
  }
};

#if UINTPTR_MAX == 0xFFFFFFFF
static_assert(offsetof(RasterImage, bitsPerPixel) == 0);
static_assert(offsetof(RasterImage, width) == 4);
static_assert(offsetof(RasterImage, height) == 8);
static_assert(offsetof(RasterImage, ownsData) == 12);
static_assert(offsetof(RasterImage, pixels) == 16);
static_assert(offsetof(RasterImage, bitmap) == 20);
static_assert(offsetof(RasterImage, image) == 24);
static_assert(offsetof(RasterImage, palette) == 28);
static_assert(offsetof(RasterImage, hostByte1052) == 1052);
static_assert(offsetof(RasterImage, hostByte1053) == 1053);
static_assert(offsetof(RasterImage, rowsPadded) == 1054);
static_assert(offsetof(RasterImage, hostWord1056) == 1056);
static_assert(offsetof(RasterImage, hostWord1060) == 1060);
static_assert(offsetof(RasterImage, hostWord1064) == 1064);
static_assert(sizeof(RasterImage) == 1068);
#endif

}  // namespace glib
