// SPDX-License-Identifier: MIT
// What the bitmap drawers of both versions share: the pixel block and the
// palette its pixels are decoded with, handing the block to a raster holder
// for one drawing call, and drawing at the picture's origin whatever world
// transform is in force.
#pragma once

#include <cstdint>

#include "filter/draw/pixel_budget.h"
#include "filter/draw/raster_image.h"
#include "platform/graphics/objects.h"

class VStream;

namespace glib {

// What a bitmap record is drawn with: the stream standing at the record's
// data, the palette in force, the recording context (null before a start
// record) and the picture's bitmap tally.
struct BitmapCanvas {
  VStream* stream;
  const ARGB* palette;  // 256 colours
  platform::graphics::Graphics* graphics;
  BitmapTally& bitmaps;
};

// A zero-filled block of width x height 32-bit pixels from whole pages, rows
// top first, released with the object. It is empty when the size is 0, beyond
// the platform's pixel limit or the picture's budget, or when the pages
// cannot be had.
class PixelBlock {
 public:
  PixelBlock(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height);
  ~PixelBlock();
  PixelBlock(const PixelBlock&) = delete;
  PixelBlock& operator=(const PixelBlock&) = delete;

  explicit operator bool() const { return pixels_ != nullptr; }
  // Makes the pages read-only: the block is finished, and a recording that
  // draws it keeps the pages themselves instead of a copy.
  void seal();
  // Empty because the picture's bitmaps would pass their budget.
  bool beyondBudget() const { return beyondBudget_; }
  std::uint32_t* pixels() const { return pixels_; }
  std::uint8_t* bytes() const { return reinterpret_cast<std::uint8_t*>(pixels_); }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

 private:
  std::uint32_t* pixels_ = nullptr;
  std::uint32_t width_;
  std::uint32_t height_;
  bool beyondBudget_ = false;
};

// The palette a block is decoded with: premultiplied, so that the decoded
// pixels are already what a recording keeps and it needs no pass over them.
class PremultipliedPalette {
 public:
  explicit PremultipliedPalette(const ARGB* palette);  // 256 colours
  const ARGB* colors() const { return colors_; }

 private:
  ARGB colors_[256];
};

// The block, sealed, lent (not copied) to a raster holder that owns nothing,
// for as long as this object lives; the platform bitmap made for drawing it
// (premultiplied, as the block was decoded) is deleted with it.
class LentRaster {
 public:
  explicit LentRaster(PixelBlock& block);
  ~LentRaster();
  LentRaster(const LentRaster&) = delete;
  LentRaster& operator=(const LentRaster&) = delete;

  // The image to draw, or null.
  GpImage* image();

 private:
  RasterImage raster_;
};

// Selects the identity world transform on graphics for one drawing call and
// puts back the transform that was in force.
class IdentityTransform {
 public:
  explicit IdentityTransform(platform::graphics::Graphics& graphics);
  ~IdentityTransform();
  IdentityTransform(const IdentityTransform&) = delete;
  IdentityTransform& operator=(const IdentityTransform&) = delete;

 private:
  platform::graphics::Graphics& graphics_;
  platform::graphics::Matrix identity_;
  platform::graphics::Matrix saved_;
};

}  // namespace glib
