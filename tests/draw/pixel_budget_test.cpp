// SPDX-License-Identifier: MIT
// The picture budget: claims, refusals, a fresh budget for every loader and
// one budget shared by a picture and the pictures embedded in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "filter/draw/pixel_budget.h"
#include "filter/wpg1/wpg1.h"

namespace {

using glib::claimBitmapPixels;
using glib::countBitmap;

// A quarter of the budget, as a square-ish bitmap.
constexpr std::uint32_t kSide = 4096;  // 4096 x 4096 = 2^24 pixels
static_assert(std::int64_t{kSide} * kSide * 4 == glib::kPicturePixelBudget);

std::unique_ptr<glib::WPG1> loader() { return std::make_unique<glib::WPG1>(nullptr, nullptr, 0); }

// Claims and counts as a drawer does: a claim is always followed by the
// bitmap's count, or given back.
bool draw(glib::WPGLoader& l, std::uint32_t w, std::uint32_t h) {
  if (!claimBitmapPixels(l.bitmaps, w, h)) return false;
  countBitmap(l.bitmaps, w, h);
  return true;
}

TEST(PixelBudget, RefusesSidesOfZeroAndBitmapsBeyondThePlatformLimit) {
  auto l = loader();
  EXPECT_FALSE(claimBitmapPixels(l->bitmaps, 0, 5));
  EXPECT_FALSE(claimBitmapPixels(l->bitmaps, 5, 0));
  EXPECT_FALSE(claimBitmapPixels(l->bitmaps, 65535, 65535));
  EXPECT_TRUE(draw(*l, 1, 1));
}

TEST(PixelBudget, ThePicturesBitmapsShareOneBudget) {
  auto l = loader();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(draw(*l, kSide, kSide)) << i;
  EXPECT_FALSE(draw(*l, 1, 1));
  // A returned claim makes room again.
  glib::returnBitmapPixels(l->bitmaps, kSide, kSide);
  EXPECT_TRUE(draw(*l, kSide, kSide));
  EXPECT_EQ(l->bitmaps.count, 5);
}

TEST(PixelBudget, EveryLoaderStartsAfresh) {
  for (int round = 0; round < 3; ++round) {
    auto l = loader();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(draw(*l, kSide, kSide)) << round << " " << i;
    EXPECT_FALSE(draw(*l, 1, 1));
  }
}

TEST(PixelBudget, EmbeddedPicturesDrawOnTheOutermostBudget) {
  auto outer = loader();
  EXPECT_TRUE(draw(*outer, kSide, kSide));
  auto inner = loader();
  glib::shareBudget(*inner, *outer);
  EXPECT_TRUE(draw(*inner, kSide, kSide));
  auto innermost = loader();
  glib::shareBudget(*innermost, *inner);
  EXPECT_TRUE(draw(*innermost, kSide, kSide));
  EXPECT_TRUE(draw(*inner, kSide, kSide));
  EXPECT_FALSE(draw(*innermost, 1, 1));
  EXPECT_FALSE(draw(*outer, 1, 1));
  // The counts stay with each picture: the layer size reads them.
  EXPECT_EQ(outer->bitmaps.count, 1);
  EXPECT_EQ(inner->bitmaps.count, 2);
  // A picture that shares with nobody has its own budget.
  auto later = loader();
  EXPECT_TRUE(draw(*later, kSide, kSide));
}

}  // namespace
