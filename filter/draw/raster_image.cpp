// SPDX-License-Identifier: MIT
// The parts of the raster holder that allocate: copying pixels into fresh
// pages and making the platform bitmap over them.
#include "filter/draw/raster_image.h"

#include <cstring>
#include <new>

#include "platform/graphics/limits.h"

namespace glib {

void RasterImage::attachPixels(void* block, std::int32_t w, std::int32_t h, bool copy) {
  release();
  width = w;
  height = h;
  bitsPerPixel = 32;
  if (!copy) {
    pixels = static_cast<std::uint8_t*>(block);
    return;
  }
  if (w <= 0 || h <= 0 || block == nullptr) return;
  const std::size_t bytes = platform::graphics::checkedBytes(w, h, 4);
  if (bytes == 0) return;
  void* pages = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (pages == nullptr) return;
  std::memcpy(pages, block, bytes);
  pixels = static_cast<std::uint8_t*>(pages);
}

platform::graphics::Bitmap* RasterImage::makeBitmap() {
  PixelFormat format = PixelFormatUndefined;
  switch (bitsPerPixel) {
    case 1: format = PixelFormat1bppIndexed; break;
    case 4: format = PixelFormat4bppIndexed; break;
    case 8: format = PixelFormat8bppIndexed; break;
    case 24: format = PixelFormat24bppRGB; break;
    case 32: format = PixelFormat32bppARGB; break;
    case 48: format = PixelFormat48bppRGB; break;
    case 64: format = PixelFormat64bppARGB; break;
    default: break;
  }
  auto* made =
      new (std::nothrow) platform::graphics::Bitmap(width, height, stride(), format, pixels);
  if (made == nullptr) return nullptr;
  if (bitsPerPixel >= 1 && bitsPerPixel <= 8) {
    struct {
      UINT flags;
      UINT count;
      ARGB entries[256];
    } table{};
    table.flags = 0;
    table.count = 1u << bitsPerPixel;
    std::memcpy(table.entries, palette, sizeof table.entries);
    made->setPalette(reinterpret_cast<const ColorPalette*>(&table));
  }
  return made;
}

}  // namespace glib
