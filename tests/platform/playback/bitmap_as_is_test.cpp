// SPDX-License-Identifier: MIT
// A picture that is one bitmap at its own pixels is read in place of a
// raster only where playback onto a transparent raster gives exactly the
// bitmap's rows; every other picture is left to playback.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/playback/bitmap_as_is.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

constexpr int kW = 5, kH = 3;

struct Case {
  const char* name;
  float scale;    // world transform before drawing, undone by dest
  GpRectF dest;   // where the bitmap is drawn, in world units
  GpRectF src;    // the part of the bitmap drawn
  bool alsoFill;  // a second operation after the bitmap
  int rasterW, rasterH;
  GpRectF placement;  // where the picture goes on the raster
  bool asIs;
};

TEST(BitmapAsIs, OnlyWherePlaybackWouldCopyTheRows) {
  const GpRectF whole{0, 0, kW, kH};
  const GpRectF own{0, 0, kW, kH};
  // clang-format off
  const Case cases[] = {
      {"at its own size", 1, own, whole, false, kW, kH, own, true},
      {"away from the origin, which the bounds follow", 1, {7, 9, kW, kH}, whole, false, kW, kH, own,
       true},
      {"scaled by a third and drawn three times larger, as a file's units do", 1.0f / 3,
       {0, 0, 3 * kW, 3 * kH}, whole, false, kW, kH, own, true},
      {"onto a raster twice its size", 1, own, whole, false, 2 * kW, 2 * kH,
       {0, 0, 2 * kW, 2 * kH}, false},
      {"placed half a pixel along", 1, own, whole, false, kW, kH, {0.5f, 0, kW, kH}, false},
      {"drawn between pixels", 1, {7.5f, 9, kW, kH}, whole, false, kW, kH, own, false},
      {"into a part of a larger raster", 1, own, whole, false, kW + 1, kH, own, false},
      {"mirrored", 1, {kW, 0, -kW, kH}, whole, false, kW, kH, own, false},
      {"a part of it stretched over the whole", 1, own, {1, 0, kW - 1, kH}, false, kW, kH, own,
       false},
      {"with another operation", 1, own, whole, true, kW, kH, own, false},
  };
  // clang-format on
  // Premultiplied, with translucent and empty pixels among opaque ones.
  std::vector<std::uint32_t> pixels(kW * kH);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = i % 3 == 0   ? 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A0B0C)
                : i % 3 == 1 ? 0x80402000u
                             : 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(kW, kH, kW * 4, PixelFormat32bppPARGB,
                                        reinterpret_cast<BYTE*>(pixels.data()), &bitmap),
              Ok);
    Recording rec;
    Matrix scale = makeMatrix(c.scale, 0, 0, c.scale, 0, 0);
    GdipSetWorldTransform(rec.g(), scale.get());
    ASSERT_EQ(GdipDrawImageRectRect(rec.g(), asImage(bitmap), c.dest.X, c.dest.Y, c.dest.Width,
                                    c.dest.Height, c.src.X, c.src.Y, c.src.Width, c.src.Height,
                                    UnitPixel, nullptr, nullptr, nullptr),
              Ok);
    GdipDisposeImage(asImage(bitmap));
    if (c.alsoFill) {
      Brush red = makeSolid(kRed);
      GdipFillRectangleI(rec.g(), red.get(), 0, 0, 1, 1);
    }
    GpImage* picture = rec.finish();
    const auto held = bitmapShownAsIs(picture, c.rasterW, c.rasterH, c.placement);
    EXPECT_EQ(held != nullptr, c.asIs);
    if (held == nullptr) continue;
    std::vector<std::uint32_t> played(static_cast<std::size_t>(c.rasterW) * c.rasterH, 0x12345678);
    ASSERT_TRUE(renderInto(picture, played.data(), c.rasterW, c.rasterH, c.rasterW * 4u, 0,
                           Alpha::Premultiplied, &c.placement));
    for (std::size_t i = 0; i < played.size(); ++i)
      EXPECT_EQ(hex(held->pixels.get()[i]), hex(played[i])) << "pixel " << i;
  }
}

}  // namespace
