// SPDX-License-Identifier: MIT
#include "filter/draw/raster_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/playback/playback.h"

namespace {

using glib::RasterImage;

TEST(RasterImage, ConstructorAndReset) {
  RasterImage r;
  EXPECT_TRUE(r.ownsData);
  EXPECT_EQ(r.pixels, nullptr);
  EXPECT_EQ(r.bitmap, nullptr);
  EXPECT_EQ(r.image, nullptr);
  EXPECT_TRUE(r.rowsPadded);
  EXPECT_EQ(r.hostWord1060, 256u);
  r.width = 5;
  r.reset();
  EXPECT_EQ(r.bitsPerPixel, -1);
  EXPECT_EQ(r.width, 5);  // kept
  r.reset();              // harmless a second time
  EXPECT_EQ(r.pixels, nullptr);
}

TEST(RasterImage, StrideWithAndWithoutRowPadding) {
  struct Case {
    std::int32_t bits, width;
    std::int32_t padded, packed;
  };
  // clang-format off
  const Case cases[] = {
      {32, 3, 12, 12}, {8, 3, 4, 3}, {1, 9, 4, 2}, {4, 3, 4, 2}, {24, 5, 16, 15}, {1, 0, 0, 0},
      {32, 0x7FFFFFFF / 4, 0x7FFFFFFC, 0x7FFFFFFC},
  };
  // clang-format on
  for (const Case& c : cases) {
    RasterImage r;
    r.bitsPerPixel = c.bits;
    r.width = c.width;
    EXPECT_EQ(r.stride(), c.padded) << c.bits << "x" << c.width;
    r.rowsPadded = false;
    EXPECT_EQ(r.stride(), c.packed) << c.bits << "x" << c.width;
  }
}

TEST(RasterImage, AttachBorrowsOrCopies) {
  std::vector<std::uint32_t> block = {0xFF000001, 0xFF000002, 0xFF000003,
                                      0xFF000004, 0xFF000005, 0xFF000006};
  RasterImage borrowed;
  borrowed.attachPixels(block.data(), 3, 2, false);
  EXPECT_EQ(borrowed.bitsPerPixel, 32);
  EXPECT_EQ(borrowed.width, 3);
  EXPECT_EQ(borrowed.height, 2);
  EXPECT_EQ(borrowed.pixels, reinterpret_cast<std::uint8_t*>(block.data()));
  borrowed.ownsData = false;  // the block is the vector's

  RasterImage copied;
  copied.attachPixels(block.data(), 3, 2, true);
  ASSERT_NE(copied.pixels, nullptr);
  EXPECT_NE(copied.pixels, reinterpret_cast<std::uint8_t*>(block.data()));
  EXPECT_EQ(std::memcmp(copied.pixels, block.data(), 24), 0);
  // Owned pages are released by reset (and the sanitizer build checks it).
  copied.reset();
  EXPECT_EQ(copied.pixels, nullptr);
}

TEST(RasterImage, AHolderThatOwnsNothingLeavesTheBlockToItsOwner) {
  auto* pages = static_cast<std::uint8_t*>(
      VirtualAlloc(nullptr, 64, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  {
    RasterImage r;
    r.attachPixels(pages, 4, 4, false);
    r.ownsData = false;
    r.reset();
  }
  pages[63] = 1;  // still ours
  EXPECT_TRUE(VirtualFree(pages, 0, MEM_RELEASE));
}

TEST(RasterImage, ThePlatformImageIsPreferredToPixels) {
  std::uint32_t pixel = 0xFFFFFFFF;
  RasterImage r;
  r.attachPixels(&pixel, 1, 1, false);
  r.ownsData = false;
  auto* fake = reinterpret_cast<platform::graphics::Image*>(std::uintptr_t{0x2000});
  r.image = fake;
  EXPECT_EQ(r.platformImage(), fake);
  EXPECT_EQ(r.bitmap, nullptr);  // no bitmap made

  RasterImage empty;
  EXPECT_EQ(empty.platformImage(), nullptr);
}

}  // namespace

namespace {

// The bitmap made over indexed pixels takes its colours from the palette.
TEST(RasterImage, BitmapsOfIndexedPixelsUseThePalette) {
  struct Case {
    std::int32_t bits;
    std::vector<std::uint8_t> row;  // one padded row of two pixels
    std::uint8_t first, second;     // their palette indices
  };
  const Case cases[] = {
      {1, {0x40, 0, 0, 0}, 0, 1},
      {4, {0x0F, 0, 0, 0}, 0, 15},
      {8, {200, 7, 0, 0}, 200, 7},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> row = c.row;
    glib::RasterImage r;
    r.bitsPerPixel = c.bits;
    r.width = 2;
    r.height = 1;
    r.pixels = row.data();
    r.ownsData = false;
    for (int i = 0; i < 256; ++i) r.palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    r.palette[c.first] = 0xFFFF0000;
    r.palette[c.second] = 0xFF0000FF;
    platform::graphics::Image* image = r.platformImage();
    ASSERT_NE(image, nullptr) << c.bits;
    EXPECT_EQ(image, r.bitmap);
    EXPECT_EQ(r.platformImage(), image);  // made once
    EXPECT_EQ(image->lastStatus, Ok) << c.bits;
    const auto argb = platform::graphics::renderToArgb(image->native(), 2, 1, 0);
    ASSERT_EQ(argb.size(), 2u) << c.bits;
    EXPECT_EQ(argb[0], 0xFFFF0000u) << c.bits;
    EXPECT_EQ(argb[1], 0xFF0000FFu) << c.bits;
    delete r.bitmap;  // not owned by the holder in this test
    r.bitmap = nullptr;
  }
}

TEST(RasterImage, ThirtyTwoBitPixelsAreDrawnAsTheyAre) {
  std::uint32_t pixels[2] = {0xFF00FF00, 0xFFFFFFFF};
  glib::RasterImage r;
  r.attachPixels(pixels, 2, 1, true);
  platform::graphics::Image* image = r.platformImage();
  ASSERT_NE(image, nullptr);
  const auto argb = platform::graphics::renderToArgb(image->native(), 2, 1, 0);
  ASSERT_EQ(argb.size(), 2u);
  EXPECT_EQ(argb[0], 0xFF00FF00u);
  EXPECT_EQ(argb[1], 0xFFFFFFFFu);
}

TEST(RasterImage, AnUnknownDepthLeavesTheRefusalInTheBitmap) {
  std::uint8_t row[8] = {};
  glib::RasterImage r;
  r.bitsPerPixel = 3;
  r.width = 2;
  r.height = 1;
  r.pixels = row;
  r.ownsData = false;
  platform::graphics::Image* image = r.platformImage();
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->lastStatus, Ok);
  delete r.bitmap;
  r.bitmap = nullptr;
}

}  // namespace
