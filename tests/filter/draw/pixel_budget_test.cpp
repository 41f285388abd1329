// SPDX-License-Identifier: MIT
// The picture budget: claims, refusals, a fresh budget for every picture's
// tally and one budget shared by a picture and the pictures embedded in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "filter/draw/pixel_budget.h"

namespace {

using glib::claimBitmapPixels;
using glib::countBitmap;

// A quarter of the budget, as a square-ish bitmap.
constexpr std::uint32_t kSide = 4096;  // 4096 x 4096 = 2^24 pixels
static_assert(std::int64_t{kSide} * kSide * 4 == glib::kPicturePixelBudget);

// The tally of one picture, as each loader keeps one.
std::unique_ptr<glib::BitmapTally> tally() { return std::make_unique<glib::BitmapTally>(); }

// Claims and counts as a drawer does: a claim is always followed by the
// bitmap's count, or given back.
bool draw(glib::BitmapTally& l, std::uint32_t w, std::uint32_t h) {
  if (!claimBitmapPixels(l, w, h)) return false;
  countBitmap(l, w, h);
  return true;
}

TEST(PixelBudget, RefusesSidesOfZeroAndBitmapsBeyondThePlatformLimit) {
  auto l = tally();
  EXPECT_FALSE(claimBitmapPixels(*l, 0, 5));
  EXPECT_FALSE(claimBitmapPixels(*l, 5, 0));
  EXPECT_FALSE(claimBitmapPixels(*l, 65535, 65535));
  EXPECT_TRUE(draw(*l, 1, 1));
}

TEST(PixelBudget, ThePicturesBitmapsShareOneBudget) {
  auto l = tally();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(draw(*l, kSide, kSide)) << i;
  EXPECT_FALSE(draw(*l, 1, 1));
  // A returned claim makes room again.
  glib::returnBitmapPixels(*l, kSide, kSide);
  EXPECT_TRUE(draw(*l, kSide, kSide));
  EXPECT_EQ(l->count, 5);
}

TEST(PixelBudget, EveryLoaderStartsAfresh) {
  for (int round = 0; round < 3; ++round) {
    auto l = tally();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(draw(*l, kSide, kSide)) << round << " " << i;
    EXPECT_FALSE(draw(*l, 1, 1));
  }
}

TEST(PixelBudget, EmbeddedPicturesDrawOnTheOutermostBudget) {
  auto outer = tally();
  EXPECT_TRUE(draw(*outer, kSide, kSide));
  auto inner = tally();
  inner->shareBudget(*outer);
  EXPECT_TRUE(draw(*inner, kSide, kSide));
  auto innermost = tally();
  innermost->shareBudget(*inner);
  EXPECT_TRUE(draw(*innermost, kSide, kSide));
  EXPECT_TRUE(draw(*inner, kSide, kSide));
  EXPECT_FALSE(draw(*innermost, 1, 1));
  EXPECT_FALSE(draw(*outer, 1, 1));
  // The counts stay with each picture: the layer size reads them.
  EXPECT_EQ(outer->count, 1);
  EXPECT_EQ(inner->count, 2);
  // A picture that shares with nobody has its own budget.
  auto later = tally();
  EXPECT_TRUE(draw(*later, kSide, kSide));
}

}  // namespace
