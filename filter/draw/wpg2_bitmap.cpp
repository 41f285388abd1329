// SPDX-License-Identifier: MIT
#include "filter/draw/wpg2_bitmap.h"

#include "filter/draw/bitmap_rle.h"
#include "filter/draw/left_out.h"
#include "filter/draw/pixel_budget.h"
#include "filter/stream/vstream.h"

namespace glib::wpg2 {

namespace {

// The first bytes of a bitmap data record.
struct BitmapDataHeader {
  static constexpr std::uint32_t kSize = 6;
  std::uint16_t width;
  std::uint16_t height;
  std::uint8_t depthCode;
  std::uint8_t compression;
};

constexpr std::uint8_t kPlainRows = 0;
constexpr std::uint8_t kRunLengthRows = 1;

bool readHeader(VStream& stream, BitmapDataHeader& header) {
  std::uint8_t bytes[BitmapDataHeader::kSize];
  if (stream.read(bytes, BitmapDataHeader::kSize, 1) != 1) return false;
  header.width = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  header.height = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
  header.depthCode = bytes[4];
  header.compression = bytes[5];
  return true;
}

}  // namespace

std::uint32_t bitsForDepthCode(std::uint8_t code) {
  switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    case 8: return 24;
    default: return 0;
  }
}

bool drawBitmap(const BitmapCanvas& canvas, const BitmapBox* box) {
  BitmapDataHeader header{};
  if (canvas.stream == nullptr || !readHeader(*canvas.stream, header)) return false;
  if (header.compression > kRunLengthRows) return false;
  const std::uint32_t bits = bitsForDepthCode(header.depthCode);
  if (bits == 0) return false;
  // Counted before anything is decoded: a bitmap that fails from here on
  // still sizes the layer.
  countBitmap(canvas.bitmaps, header.width, header.height);

  PixelBlock block(canvas.bitmaps, header.width, header.height);
  if (!block) {
    // The rest of the picture is still drawn; the host is told what is not.
    if (block.beyondBudget()) {
      noteLeftOut(canvas.graphics,
                  bitmapBeyondBudget("a version-2 bitmap", header.width, header.height));
    }
    return false;
  }
  const PremultipliedPalette palette(canvas.palette);
  const PixelTarget target{block.pixels(), header.width, header.height, bits, palette.colors()};
  CodeReader in(canvas.stream);
  const bool decoded =
      header.compression == kPlainRows ? decodePlainRows(in, target) : decodeBitmapRle(in, target);
  if (!decoded || canvas.graphics == nullptr) return false;

  platform::graphics::Graphics& graphics = *canvas.graphics;
  LentRaster raster(block);
  if (box != nullptr && box->right > box->left && box->top > box->bottom) {
    // Scaled into the bitmap record's box; the first row goes to the box's
    // top, which the negative height and the world transform's flip make
    // the top of the picture too.
    graphics.check(GdipDrawImageRectRect(graphics.get(), raster.image(), box->left, box->top,
                                         box->right - box->left, box->bottom - box->top, 0, 0,
                                         header.width, header.height, UnitPixel, nullptr, nullptr,
                                         nullptr));
    return true;
  }
  IdentityTransform identity(graphics);
  graphics.check(
      GdipDrawImageRectI(graphics.get(), raster.image(), 0, 0, header.width, header.height));
  return true;
}

}  // namespace glib::wpg2
