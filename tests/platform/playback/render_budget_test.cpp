// SPDX-License-Identifier: MIT
// The work estimate made before playback, the stop asked between
// operations, and the nesting limit both of them keep.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/limits.h"
#include "platform/playback/render_budget.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

// A picture that fills (0, 0, 10, 10) red, drawn inside `wrappings`
// pictures that each draw the one inside over the same square.
class NestedPictures {
 public:
  explicit NestedPictures(int wrappings) {
    recordings_.push_back(std::make_unique<Recording>());
    Brush red = makeSolid(kRed);
    GdipFillRectangleI(recordings_.back()->g(), red.get(), 0, 0, 10, 10);
    for (int i = 0; i < wrappings; ++i) {
      GpImage* inner = recordings_.back()->finish();
      recordings_.push_back(std::make_unique<Recording>());
      GdipDrawImageRectI(recordings_.back()->g(), inner, 0, 0, 10, 10);
    }
  }
  GpImage* outermost() { return recordings_.back()->finish(); }

 private:
  std::vector<std::unique_ptr<Recording>> recordings_;
};

TEST(PlaybackNesting, PicturesAreDrawnAndCountedUpToTheLimitAndNoDeeper) {
  NestedPictures atLimit(kMaxPictureNesting), beyond(kMaxPictureNesting + 1);
  EXPECT_TRUE(PixelNear(render(atLimit.outermost(), 10, 10), 5, 5, kRed));
  EXPECT_TRUE(PixelNear(render(beyond.outermost(), 10, 10), 5, 5, kWhite))
      << "the fill is too deep";
  // The estimate counts what playback draws: the one fill too deep to draw
  // costs nothing, so the deeper picture costs its extra operation less
  // the fill's area.
  const std::uint64_t drawn = estimatePlaybackWork(atLimit.outermost(), 10, 10);
  const std::uint64_t notDrawn = estimatePlaybackWork(beyond.outermost(), 10, 10);
  EXPECT_LT(notDrawn, drawn + kWorkPerOperation);
}

TEST(PlaybackStop, IsAskedBeforeEveryOperationAndEndsThePlayback) {
  Recording r;
  Brush red = makeSolid(kRed), blue = makeSolid(kBlue);
  GdipFillRectangleI(r.g(), red.get(), 0, 0, 10, 10);
  GdipFillRectangleI(r.g(), blue.get(), 0, 0, 5, 10);
  GpImage* picture = r.finish();
  std::vector<std::uint32_t> pixels(100, 0);
  int asked = 0;
  const auto never = [&asked] { return ++asked, false; };
  EXPECT_TRUE(
      renderInto(picture, pixels.data(), 10, 10, 40, kWhite, Alpha::Straight, nullptr, never));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(pixels[2], kBlue);
  // Stopped before the second: the first is drawn, the second is not.
  asked = 0;
  const auto second = [&asked] { return ++asked == 2; };
  EXPECT_FALSE(
      renderInto(picture, pixels.data(), 10, 10, 40, kWhite, Alpha::Straight, nullptr, second));
  EXPECT_EQ(pixels[2], kRed);
}

// The estimate follows what the rasteriser is asked to do: a fill costs
// its area at the output's scale, a path gradient its area and its
// boundary points times its rows.
TEST(WorkEstimate, CountsFillsByTheirAreaAndPathGradientsByTheirPoints) {
  const auto estimateOf = [](auto draw, int size = 100) {
    Recording r(100, 100);  // a white fill over the picture
    draw(r.g());
    return estimatePlaybackWork(r.finish(), size, size);
  };
  const auto nothing = [](GpGraphics*) {};
  const std::uint64_t canvas = estimateOf(nothing), canvasAt200 = estimateOf(nothing, 200);
  Brush red = makeSolid(kRed);
  const auto half = [&](GpGraphics* g) { GdipFillRectangleI(g, red.get(), 0, 0, 50, 100); };
  // Bounds count whole pixels at both edges: 51 x 101 at 100, 101 x 201 at 200.
  EXPECT_EQ(estimateOf(half) - canvas, 51u * 101u + kWorkPerOperation);
  EXPECT_EQ(estimateOf(half, 200) - canvasAt200, 101u * 201u + kWorkPerOperation);

  std::vector<GpPointF> ring;
  for (int i = 0; i < 64; ++i) ring.push_back({REAL(i % 2 ? 0 : 100), REAL(i * 100 / 63)});
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  Path owned(path);
  GdipAddPathPolygon(path, ring.data(), static_cast<INT>(ring.size()));
  GpPathGradient* gradient = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(path, &gradient), Ok);
  Brush gradientBrush(asBrush(gradient));
  const std::uint64_t shaded =
      estimateOf([&](GpGraphics* g) { GdipFillPath(g, gradientBrush.get(), path); });
  // The fan's shading costs the pixels, and its triangles each row they
  // cross.
  const WorkCoefficients& k = kWorkCoefficients;
  EXPECT_NEAR(
      static_cast<double>(shaded - canvas),
      101.0 * 101.0 * k.gradientArea + 64.0 * 101.0 * k.gradientPointRow + kWorkPerOperation, 1);
}

}  // namespace
