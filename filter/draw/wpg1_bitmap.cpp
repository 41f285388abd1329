// SPDX-License-Identifier: MIT
#include "filter/draw/wpg1_bitmap.h"

#include <algorithm>
#include <cstdlib>

#include "filter/draw/bitmap_drawing.h"
#include "filter/draw/bitmap_rle.h"
#include "filter/draw/left_out.h"
#include "filter/draw/mirror.h"
#include "filter/draw/pixel_budget.h"

namespace glib::wpg1 {

namespace {

// Draws the decoded block, into the placement rectangle or at the origin.
void drawBlock(const BitmapCanvas& canvas, PixelBlock& block, const BitmapPlacement* placement) {
  if (canvas.graphics == nullptr) return;  // no picture to draw on yet
  platform::graphics::Graphics& graphics = *canvas.graphics;
  const auto w = static_cast<std::int32_t>(block.width());
  const auto h = static_cast<std::int32_t>(block.height());
  if (placement != nullptr) {
    // The picture's y axis points up, so a rectangle whose first corner is
    // the lower one wants the rows turned over to show the first row on top.
    const bool flipVertical = placement->y1 < placement->y2;
    const bool flipHorizontal = placement->x2 < placement->x1;
    if (flipVertical || flipHorizontal)
      mirror(block.bytes(), 32, true, w, h, flipVertical, flipHorizontal, nullptr, 0, nullptr);
    const std::int32_t x1 = placement->x1, y1 = placement->y1;
    const std::int32_t x2 = placement->x2, y2 = placement->y2;
    LentRaster raster(block);
    graphics.check(GdipDrawImageRectRectI(graphics.get(), raster.image(), std::min(x1, x2),
                                          std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1), 0,
                                          0, w, h, UnitPixel, nullptr, nullptr, nullptr));
    return;
  }
  LentRaster raster(block);
  IdentityTransform identity(graphics);
  graphics.check(GdipDrawImageI(graphics.get(), raster.image(), 0, 0));
}

}  // namespace

bool drawBitmap(const BitmapCanvas& canvas, const BitmapPlacement* placement, std::uint16_t width,
                std::uint16_t height, std::uint16_t depth) {
  PixelBlock block(canvas.bitmaps, width, height);
  if (!block) {
    // The rest of the picture is still drawn; the host is told what is not.
    if (block.beyondBudget()) {
      noteLeftOut(canvas.graphics, bitmapBeyondBudget("a version-1 bitmap", width, height));
    }
    return false;
  }
  // The palette as it stands when the bitmap is decoded.
  const PremultipliedPalette palette(canvas.palette);
  const PixelTarget target{block.pixels(), width, height, depth, palette.colors()};
  CodeReader in(canvas.stream);
  // A bitmap that fails to decode is not drawn, but counts all the same.
  if (decodeBitmapRle(in, target)) drawBlock(canvas, block, placement);
  countBitmap(canvas.bitmaps, width, height);
  return true;
}

}  // namespace glib::wpg1
