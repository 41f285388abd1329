// SPDX-License-Identifier: MIT
// Image calls shared by bitmaps and metafiles: size, resolution, bounds,
// cloning and disposal.
#include <cmath>
#include <cstring>
#include <new>

#include "platform/graphics/image.h"

using namespace platform::graphics;

namespace {

GpBitmap* cloneBitmap(const GpBitmap& src) {
  // The clone owns its rows (top row first, the source's row length), so it
  // outlives the memory the source was made over.
  auto* b = new (std::nothrow) GpBitmap;
  if (b == nullptr) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(minimumStride(src.format, src.width));
  const std::size_t stride = (rowBytes + 3) / 4 * 4;
  b->owned.reset(new (std::nothrow) BYTE[stride * static_cast<std::size_t>(src.height)]());
  if (!b->owned) {
    delete b;
    return nullptr;
  }
  for (INT y = 0; y < src.height; ++y)
    std::memcpy(b->owned.get() + stride * y,
                src.scan0 + static_cast<std::ptrdiff_t>(y) * src.stride, rowBytes);
  b->width = src.width;
  b->height = src.height;
  b->stride = static_cast<INT>(stride);
  b->format = src.format;
  b->scan0 = b->owned.get();
  b->palette = src.palette;
  b->dpiX = src.dpiX;
  b->dpiY = src.dpiY;
  return b;
}

GpMetafile* cloneMetafile(const GpMetafile& src) {
  auto* m = new (std::nothrow) GpMetafile;
  if (m == nullptr) return nullptr;
  // A finished recording never changes and is shared; one still recording
  // is copied as it stands.
  if (src.content->finished) {
    m->content = src.content;
  } else {
    m->content = std::make_shared<MetafileContent>(*src.content);
    m->content->finished = true;
    m->content->recording = false;
  }
  return m;
}

}  // namespace

extern "C" {

Status GdipDisposeImage(GpImage* image) {
  if (image == nullptr) return InvalidParameter;
  delete image;
  return Ok;
}

Status GdipCloneImage(GpImage* image, GpImage** clone) {
  if (image == nullptr || clone == nullptr) return InvalidParameter;
  *clone = nullptr;
  try {
    if (GpBitmap* b = asBitmap(image)) *clone = cloneBitmap(*b);
    if (GpMetafile* m = asMetafile(image)) *clone = cloneMetafile(*m);
  } catch (const std::bad_alloc&) {
    *clone = nullptr;
  }
  return *clone != nullptr ? Ok : OutOfMemory;
}

Status GdipGetImageBounds(GpImage* image, GpRectF* bounds, Unit* unit) {
  if (image == nullptr || bounds == nullptr || unit == nullptr) return InvalidParameter;
  if (GpBitmap* b = asBitmap(image)) {
    *bounds = {0, 0, static_cast<REAL>(b->width), static_cast<REAL>(b->height)};
  } else {
    *bounds = asMetafile(image)->content->frame();
  }
  *unit = UnitPixel;
  return Ok;
}

Status GdipGetImageWidth(GpImage* image, UINT* width) {
  if (image == nullptr || width == nullptr) return InvalidParameter;
  GpRectF r{};
  Unit u{};
  GdipGetImageBounds(image, &r, &u);
  *width = static_cast<UINT>(r.Width);
  return Ok;
}

Status GdipGetImageHeight(GpImage* image, UINT* height) {
  if (image == nullptr || height == nullptr) return InvalidParameter;
  GpRectF r{};
  Unit u{};
  GdipGetImageBounds(image, &r, &u);
  *height = static_cast<UINT>(r.Height);
  return Ok;
}

Status GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
  if (image == nullptr || resolution == nullptr) return InvalidParameter;
  if (GpBitmap* b = asBitmap(image))
    *resolution = b->dpiX;
  else
    *resolution = asMetafile(image)->content->dpiX;
  return Ok;
}

Status GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
  if (image == nullptr || resolution == nullptr) return InvalidParameter;
  if (GpBitmap* b = asBitmap(image))
    *resolution = b->dpiY;
  else
    *resolution = asMetafile(image)->content->dpiY;
  return Ok;
}

}  // extern "C"
