// SPDX-License-Identifier: MIT
// Bitmaps over caller memory: creation, palettes, pixel reads and the
// premultiplied pixels that recording keeps (copies, or pages handed over).
#include <cmath>
#include <cstring>
#include <new>

#include "platform/graphics/image.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/premultiply.h"

namespace platform::graphics {
namespace {

// The palette an indexed bitmap has before SetImagePalette: black and white
// for 1 bit, the 16 standard colours for 4 bits, a grey ramp for 8 bits.
std::vector<ARGB> defaultPalette(PixelFormat format) {
  static constexpr ARGB kSixteen[16] = {0xff000000, 0xff800000, 0xff008000, 0xff808000,
                                        0xff000080, 0xff800080, 0xff008080, 0xff808080,
                                        0xffc0c0c0, 0xffff0000, 0xff00ff00, 0xffffff00,
                                        0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
  switch (format) {
    case PixelFormat1bppIndexed: return {0xff000000, 0xffffffff};
    case PixelFormat4bppIndexed: return {std::begin(kSixteen), std::end(kSixteen)};
    case PixelFormat8bppIndexed: {
      std::vector<ARGB> p(256);
      for (ARGB i = 0; i < 256; ++i) p[i] = 0xff000000 | i << 16 | i << 8 | i;
      return p;
    }
    default: return {};
  }
}

}  // namespace

int bitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat1bppIndexed: return 1;
    case PixelFormat4bppIndexed: return 4;
    case PixelFormat8bppIndexed: return 8;
    case PixelFormat24bppRGB: return 24;
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: return 32;
    default: return 0;
  }
}

bool isIndexed(PixelFormat format) {
  return format == PixelFormat1bppIndexed || format == PixelFormat4bppIndexed ||
         format == PixelFormat8bppIndexed;
}

std::int64_t minimumStride(PixelFormat format, std::int64_t width) {
  return (bitsPerPixel(format) * width + 7) / 8;
}

ARGB bitmapPixel(const GpBitmap& b, int x, int y) {
  const BYTE* row = b.scan0 + static_cast<std::ptrdiff_t>(y) * b.stride;
  auto indexed = [&](unsigned index) -> ARGB {
    return index < b.palette.size() ? b.palette[index] : 0;
  };
  switch (b.format) {
    case PixelFormat1bppIndexed: return indexed(row[x >> 3] >> (7 - (x & 7)) & 1);
    case PixelFormat4bppIndexed: return indexed(row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xf);
    case PixelFormat8bppIndexed: return indexed(row[x]);
    case PixelFormat24bppRGB: {
      const BYTE* p = row + 3 * x;
      return 0xff000000u | ARGB{p[2]} << 16 | ARGB{p[1]} << 8 | p[0];
    }
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: {
      const BYTE* p = row + 4 * x;
      ARGB c = ARGB{p[3]} << 24 | ARGB{p[2]} << 16 | ARGB{p[1]} << 8 | p[0];
      if (b.format == PixelFormat32bppRGB) return c | 0xff000000u;
      if (b.format == PixelFormat32bppPARGB) return unpremultiply(c);
      return c;
    }
    default: return 0;
  }
}

std::shared_ptr<const BitmapSnapshot> snapshotBitmap(const GpBitmap& b) {
  auto snap = std::make_shared<BitmapSnapshot>();
  const std::size_t bytes = checkedBytes(b.width, b.height, 4);
  if (bytes == 0) return nullptr;
  snap->width = b.width;
  snap->height = b.height;
  snap->format = b.format;
  if (b.format == PixelFormat32bppPARGB && b.stride == b.width * 4) {
    // Rows already as cairo holds them, in pages their caller made
    // read-only: kept as they are, shared by every recording of them.
    std::size_t offset = 0;
    if (auto pages = system::holdReadOnlyPages(b.scan0, bytes, offset)) {
      snap->pixels = BitmapPixels(std::move(pages), offset);
      return snap;
    }
  }
  std::unique_ptr<std::uint32_t[]> copy(new (std::nothrow) std::uint32_t[bytes / 4]);
  if (!copy) return nullptr;
  std::uint32_t* out = copy.get();
  for (int y = 0; y < b.height; ++y) {
    const BYTE* row = b.scan0 + static_cast<std::ptrdiff_t>(y) * b.stride;
    std::uint32_t* dst = out + static_cast<std::size_t>(y) * b.width;
    if (b.format == PixelFormat32bppPARGB) {
      std::memcpy(dst, row, static_cast<std::size_t>(b.width) * 4);
      continue;
    }
    if (b.format == PixelFormat32bppARGB) {
      // Copied as words (little-endian, as stored), then only the pixels
      // that are not opaque are premultiplied.
      std::memcpy(dst, row, static_cast<std::size_t>(b.width) * 4);
      for (int x = 0; x < b.width; ++x)
        if (dst[x] >> 24 != 0xFF) dst[x] = premultiply(dst[x]);
      continue;
    }
    for (int x = 0; x < b.width; ++x) dst[x] = premultiply(bitmapPixel(b, x, y));
  }
  snap->pixels = BitmapPixels(std::move(copy));
  return snap;
}

}  // namespace platform::graphics

using namespace platform::graphics;

extern "C" {

Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                 GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (width <= 0 || height <= 0 || bitsPerPixel(format) == 0) return InvalidParameter;
  if (!pixelCountAllowed(width, height)) return OutOfMemory;
  const std::int64_t rowBytes = minimumStride(format, width);
  std::unique_ptr<BYTE[]> owned;
  if (scan0 == nullptr) {
    // The platform allocates zeroed rows on 4-byte boundaries.
    stride = static_cast<INT>((rowBytes + 3) / 4 * 4);
    owned.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(stride) * height]());
    if (!owned) return OutOfMemory;
    scan0 = owned.get();
  } else if (std::llabs(static_cast<long long>(stride)) < rowBytes) {
    // Rows that overlap would read past what the caller lent us.
    return InvalidParameter;
  }
  auto* b = new (std::nothrow) GpBitmap;
  if (b == nullptr) return OutOfMemory;
  b->width = width;
  b->height = height;
  b->stride = stride;
  b->format = format;
  b->scan0 = scan0;
  b->owned = std::move(owned);
  b->palette = defaultPalette(format);
  *bitmap = b;
  return Ok;
}

Status GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
  GpBitmap* b = asBitmap(image);
  if (b == nullptr || palette == nullptr || palette->Count > 256) return InvalidParameter;
  if (!isIndexed(b->format)) return Ok;  // direct colours do not use one
  const ARGB* entries = palette->Entries;
  b->palette.assign(entries, entries + palette->Count);
  return Ok;
}

}  // extern "C"
