// SPDX-License-Identifier: MIT
#include "filter/draw/bitmap_drawing.h"

#include <new>

#include "filter/draw/pixel_budget.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/premultiply.h"
#include "platform/system/windows.h"

namespace glib {

PixelBlock::PixelBlock(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height) {
  if (!claimBitmapPixels(bitmaps, width, height)) {
    beyondBudget_ = platform::graphics::pixelCountAllowed(width, height);
    return;
  }
  const std::size_t bytes = platform::graphics::checkedBytes(width, height, 4);
  pixels_ = static_cast<std::uint32_t*>(
      VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (pixels_ == nullptr) returnBitmapPixels(bitmaps, width, height);
}

PixelBlock::~PixelBlock() {
  if (pixels_ != nullptr) VirtualFree(pixels_, 0, MEM_RELEASE);
}

void PixelBlock::seal() {
  DWORD old = 0;
  // Should the pages stay writable, the recording copies them instead.
  if (pixels_ != nullptr)
    VirtualProtect(pixels_, platform::graphics::checkedBytes(width_, height_, 4), PAGE_READONLY,
                   &old);
}

PremultipliedPalette::PremultipliedPalette(const ARGB* palette) {
  for (int i = 0; i < 256; ++i) colors_[i] = platform::graphics::premultiply(palette[i]);
}

LentRaster::LentRaster(PixelBlock& block) {
  block.seal();
  const auto w = static_cast<std::int32_t>(block.width());
  const auto h = static_cast<std::int32_t>(block.height());
  raster_.attachPixels(block.pixels(), w, h, false);
  raster_.ownsData = false;
  // Made here rather than by the holder, which takes 32-bit pixels as
  // straight colours.
  raster_.bitmap = new (std::nothrow)
      platform::graphics::Bitmap(w, h, w * 4, PixelFormat32bppPARGB, block.bytes());
}

LentRaster::~LentRaster() {
  // The holder owns nothing, so reset would keep the bitmap made for drawing.
  delete raster_.bitmap;
  raster_.bitmap = nullptr;
  raster_.reset();
}

GpImage* LentRaster::image() {
  platform::graphics::Image* image = raster_.platformImage();
  return image != nullptr ? image->native() : nullptr;
}

IdentityTransform::IdentityTransform(platform::graphics::Graphics& graphics) : graphics_(graphics) {
  GpMatrix* m = nullptr;
  identity_.check(GdipCreateMatrix(&m));
  identity_.reset(m);
  m = nullptr;
  saved_.check(GdipCreateMatrix(&m));
  saved_.reset(m);
  graphics_.check(GdipGetWorldTransform(graphics_.get(), saved_.get()));
  graphics_.check(GdipSetWorldTransform(graphics_.get(), identity_.get()));
}

IdentityTransform::~IdentityTransform() {
  graphics_.check(GdipSetWorldTransform(graphics_.get(), saved_.get()));
  // The saved matrix goes first, then the identity.
  saved_.reset();
  identity_.reset();
}

}  // namespace glib
