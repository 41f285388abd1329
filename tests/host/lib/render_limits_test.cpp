// SPDX-License-Identifier: MIT
// The limits a render runs within, each at its edge: output pixels, the
// raster side, the estimated work, the time and cancellation. A refused
// render writes nothing and says which limit stopped it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/lib/filter_host.h"
#include "host/lib/render.h"
#include "platform/playback/render_budget.h"
#include "tests/host/fixtures.h"

namespace {

using host::OutputFormat;
using host::RenderStop;

class RenderLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    filter_ = host::FilterHost::open(OWPG_FILTER_MODULE, error);
    ASSERT_TRUE(filter_) << error;
    bytes_ = hosttest::cornerSquares();
    const host::Report report =
        filter_->load(host::Source::memory(bytes_, "squares"), layer_, nullptr);
    ASSERT_TRUE(report.ok()) << report.message;
  }

  // Renders into a scratch stream; what stopped it goes to stop, and the
  // bytes written to written.
  bool render(OutputFormat format, host::RenderOptions options, RenderStop& stop,
              std::string& error, long* written = nullptr) {
    options.stoppedBy = &stop;
    std::FILE* out = std::tmpfile();
    const bool ok = host::writeLayer(*layer_, format, out, options, error);
    if (written != nullptr) *written = std::ftell(out);
    std::fclose(out);
    return ok;
  }

  std::unique_ptr<host::FilterHost> filter_;
  wpgtest::Bytes bytes_;
  std::unique_ptr<host::Layer> layer_;
};

TEST_F(RenderLimits, OutputPixelsPassAtTheLimitInEveryFormat) {
  for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Svg, OutputFormat::Pdf}) {
    SCOPED_TRACE(host::extensionOf(format));
    host::RenderOptions options;
    options.width = 300, options.height = 200;
    options.limits.maxPixels = 300 * 200;
    RenderStop stop;
    std::string error;
    EXPECT_TRUE(render(format, options, stop, error)) << error;
    EXPECT_EQ(stop, RenderStop::None);
    options.limits.maxPixels = 300 * 200 - 1;
    long written = -1;
    EXPECT_FALSE(render(format, options, stop, error, &written));
    EXPECT_EQ(stop, RenderStop::Pixels);
    EXPECT_EQ(error,
              "the picture would be 300 x 200 pixels, more than the output limit of 59999 pixels");
    EXPECT_EQ(written, 0) << "refused before anything is written";
  }
  EXPECT_EQ(host::RenderOptions().limits.maxPixels, host::kDefaultMaxOutputPixels);
}

TEST_F(RenderLimits, ARasterSideStopsAtWhatCairoDraws) {
  host::RenderOptions options;
  options.limits.maxPixels = platform::graphics::kMaxPixels;
  options.width = platform::graphics::kMaxCairoSide, options.height = 1;
  RenderStop stop;
  std::string error;
  EXPECT_TRUE(render(OutputFormat::Png, options, stop, error)) << error;
  options.width += 1;
  EXPECT_FALSE(render(OutputFormat::Png, options, stop, error));
  EXPECT_EQ(stop, RenderStop::Side);
  EXPECT_EQ(
      error,
      "the picture would be 32768 x 1 pixels, and a raster can have at most 32767 pixels a side");
  // Vectors have no such side.
  EXPECT_TRUE(render(OutputFormat::Svg, options, stop, error)) << error;
}

TEST_F(RenderLimits, EstimatedWorkPassesAtTheLimit) {
  host::RenderOptions options;
  options.width = 400, options.height = 200;
  const std::uint64_t work =
      platform::graphics::estimatePlaybackWork(layer_->nativePicture(), 400, 200);
  ASSERT_GT(work, 0u);
  options.limits.maxWork = work;
  RenderStop stop;
  std::string error;
  EXPECT_TRUE(render(OutputFormat::Png, options, stop, error)) << error;
  options.limits.maxWork = work - 1;
  EXPECT_FALSE(render(OutputFormat::Png, options, stop, error));
  EXPECT_EQ(stop, RenderStop::Work);
  EXPECT_NE(error.find("more than the limit of " + std::to_string(work - 1)), std::string::npos)
      << error;
  options.limits.maxWork = 0;  // no limit
  EXPECT_TRUE(render(OutputFormat::Png, options, stop, error)) << error;
}

TEST_F(RenderLimits, TimeAndCancellationStopBetweenOperations) {
  for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Pdf}) {
    SCOPED_TRACE(host::extensionOf(format));
    host::RenderOptions options;
    int asked = 0;
    options.limits.cancelled = [&asked] { return ++asked > 1; };
    RenderStop stop;
    std::string error;
    EXPECT_FALSE(render(format, options, stop, error));
    EXPECT_EQ(stop, RenderStop::Cancelled);
    EXPECT_EQ(error, "was cancelled");
    EXPECT_EQ(asked, 2) << "asked before each operation, stopped at the second";

    options.limits.cancelled = {};
    options.limits.timeoutSeconds = 1e-9;
    EXPECT_FALSE(render(format, options, stop, error));
    EXPECT_EQ(stop, RenderStop::Time);
    EXPECT_EQ(error, "drawing the picture took longer than the time limit of 1e-09 seconds");
  }
}

// The pictures a budget exists for, built as the render cost benchmark
// builds them (1200 units an inch). Each estimate sits within 3x of the
// time the benchmark measured for it on one core (bench_render_cost
// crafted); at a thumbnail's budget each is drawn or refused at once.
using hosttest::polyline;
using hosttest::randomPolyline;

TEST_F(RenderLimits, CraftedPicturesAreEstimatedWithin3xOfTheirTime) {
  std::vector<std::pair<int, int>> wide;
  for (int i = 0; i <= 200; ++i) wide.push_back({i * 6, (i % 2) * 1200});
  wpgtest::Wpg1File fills;
  fills.start(9600, 9600).record(1, {1, 3}).record(2, {0, 0, 0, 0});
  for (int i = 0; i < 40000; ++i) {
    const int x = (i % 200) * 48, y = (i / 200) * 48;
    wpgtest::Bytes triangle;
    wpgtest::u16(triangle, 3);
    for (const int v : {x, y, x + 40, y + 4, x + 20, y + 40})
      wpgtest::i16(triangle, std::int16_t(v));
    fills.record(8, triangle);
  }
  wpgtest::Bytes coded;
  for (int row = 0; row < 4096; ++row)
    for (int left = 4096; left > 0; left -= 127)
      coded.push_back(std::uint8_t(0x80 | std::min(left, 127))), coded.push_back(std::uint8_t(row));
  const wpgtest::Bytes bitmap = wpgtest::Wpg1File()
                                    .start(1200, 1200)
                                    .record(11, wpgtest::wpg1Bitmap(4096, 4096, 8, coded))
                                    .end()
                                    .bytes();
  const struct {
    const char* what;
    wpgtest::Bytes file;
    int width, height;
    double seconds;  // measured; 0: far below a thumbnail's budget
  } cases[] = {
      {"a pen 20 times the picture", polyline(wide, 20000), 1024, 1024, 0},
      {"16,000 random points in an inch", randomPolyline(16000), 96, 96, 0.20},
      {"the same at 256 px", randomPolyline(16000), 256, 256, 0.57},
      {"65,000 random points in an inch", randomPolyline(65000), 256, 256, 2.2},
      {"40,000 small fills", fills.end().bytes(), 2400, 2400, 0.10},
      {"a 4096 x 4096 bitmap in an inch", bitmap, 256, 256, 0.082},
      {"the same at 2400 px", bitmap, 2400, 2400, 0.22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<host::Layer> layer;
    ASSERT_TRUE(filter_->load(host::Source::memory(c.file, "crafted"), layer, nullptr).ok());
    const double estimate = static_cast<double>(platform::graphics::estimatePlaybackWork(
                                layer->nativePicture(), c.width, c.height)) *
                            platform::graphics::kSecondsPerUnit;
    if (c.seconds == 0) {
      EXPECT_LT(estimate, 0.1 * host::kThumbnailDrawingSeconds);
    } else {
      EXPECT_GT(estimate, c.seconds / 3);
      EXPECT_LT(estimate, c.seconds * 3);
    }
    // A thumbnail of it is drawn, or refused before anything is drawn.
    layer_ = std::move(layer);
    host::RenderOptions options;
    options.width = 256, options.height = 256;
    options.limits.maxWork = host::thumbnailMaxWork(256, 256);
    RenderStop stop;
    std::string error;
    if (!render(OutputFormat::Png, options, stop, error)) {
      EXPECT_EQ(stop, RenderStop::Work) << error;
    }
    if (c.seconds == 0) {
      EXPECT_EQ(stop, RenderStop::None);
    }
  }
}

// One polyline of 3000 points, drawn in pieces: a cancel that comes inside
// it, or while its last piece is drawn, fails the render and writes nothing.
TEST_F(RenderLimits, ALateCancelInsideOneLongStrokeFailsTheRender) {
  wpgtest::Bytes points;
  wpgtest::u16(points, 3000);
  for (int i = 0; i < 3000; ++i)
    wpgtest::i16(points, std::int16_t(i % 2 ? 1100 : 100)),
        wpgtest::i16(points, std::int16_t(i / 3));
  const wpgtest::Bytes bytes =
      wpgtest::Wpg1File().start(1200, 1200).record(6, points).end().bytes();
  std::unique_ptr<host::Layer> layer;
  ASSERT_TRUE(filter_->load(host::Source::memory(bytes, "polyline"), layer, nullptr).ok());
  layer_ = std::move(layer);

  host::RenderOptions options;
  int asked = 0;
  options.limits.cancelled = [&asked] { return ++asked, false; };
  RenderStop stop;
  std::string error;
  ASSERT_TRUE(render(OutputFormat::Png, options, stop, error)) << error;
  const int everyAsk = asked;
  ASSERT_GT(everyAsk, 3000 / 256) << "asked between the pieces";
  for (const int late : {3, everyAsk}) {
    SCOPED_TRACE(late);
    asked = 0;
    options.limits.cancelled = [&asked, late] { return ++asked >= late; };
    long written = -1;
    EXPECT_FALSE(render(OutputFormat::Png, options, stop, error, &written));
    EXPECT_EQ(stop, RenderStop::Cancelled);
    EXPECT_EQ(written, 0);
  }
}

}  // namespace
