// SPDX-License-Identifier: MIT
// The writers' walk over a recording: what it hands on, with which
// transform, how deep it enters embedded pictures and how it stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/document/record_walk.h"
#include "platform/graphics/limits.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;
using platform::graphics::document::RecordWalk;

// Logs each hook as a word; stops once stopAfter operations were asked for.
class Log final : public RecordWalk {
 public:
  std::vector<std::string> events;
  std::vector<Affine> transforms;
  int stopAfter = -1;
  int asked = 0;

 private:
  void note(const char* what, const Affine& m) {
    events.push_back(what);
    transforms.push_back(m);
  }
  void stroke(const StrokeOp&, const Affine& m) override { note("stroke", m); }
  void fill(const FillOp&, const Affine& m) override { note("fill", m); }
  void text(const TextOp&, const Affine& m) override { note("text", m); }
  void bitmap(const BitmapSnapshot& b, const GpRectF& src, const GpRectF& dest,
              InterpolationMode mode, const Affine& m) override {
    note("bitmap", m);
    events.back() += ' ' + std::to_string(b.width) + 'x' + std::to_string(b.height) + " src " +
                     std::to_string(src.Width) + " dest " + std::to_string(dest.Width) +
                     (mode == InterpolationModeHighQuality ? " smooth" : "");
  }
  void clear(const ClearOp&) override { note("clear", Affine{}); }
  void beginPicture(const GpRectF&, const Affine& inner) override { note("begin", inner); }
  void endPicture() override { note("end", Affine{}); }
  bool stopRequested() override { return stopAfter >= 0 && asked++ >= stopAfter; }
};

int count(const std::vector<std::string>& events, const std::string& what) {
  int n = 0;
  for (const std::string& e : events) n += e == what;
  return n;
}

TEST(RecordWalk, PassesOverWhatDrawsNothingAndMapsTheRest) {
  Recording rec(100, 50);
  Pen clearPen = makePen(0x00ff0000, 2);
  Pen red = makePen(kRed, 2);
  GdipDrawLine(rec.g(), clearPen.get(), 0, 0, 10, 10);
  GdipGraphicsClear(rec.g(), 0x00ffffff);
  Matrix shift = makeMatrix(1, 0, 0, 1, 10, 5);
  GdipSetWorldTransform(rec.g(), shift.get());
  GdipDrawLine(rec.g(), red.get(), 0, 0, 10, 10);
  GdipGraphicsClear(rec.g(), kBlue);
  GpImage* picture = rec.finish();

  Log log;
  // About twice the recorded size (the frame holds the antialiased edges).
  log.walkImage(picture, 200, 100, GpRectF{});
  EXPECT_EQ(log.events, (std::vector<std::string>{"fill", "stroke", "clear"}));
  ASSERT_EQ(log.transforms.size(), 3u);
  // The ground is drawn untransformed: its transform is the picture's
  // mapping, which comes after the stroke's own shift.
  const Affine& mapping = log.transforms[0];
  EXPECT_NEAR(mapping.m11, 2, 0.05);
  EXPECT_NEAR(mapping.m22, 2, 0.05);
  const Affine& shifted = log.transforms[1];
  EXPECT_DOUBLE_EQ(shifted.m11, mapping.m11);
  EXPECT_DOUBLE_EQ(shifted.m22, mapping.m22);
  EXPECT_DOUBLE_EQ(shifted.dx, mapping.m11 * 10 + mapping.dx);
  EXPECT_DOUBLE_EQ(shifted.dy, mapping.m22 * 5 + mapping.dy);
}

TEST(RecordWalk, ABitmapIsOneImageOverThePlacement) {
  std::vector<BYTE> pixels(4 * 3 * 2, 0xff);
  GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 2, 12, PixelFormat24bppRGB, pixels.data(), &raw), Ok);
  Log log;
  log.walkImage(asImage(raw), 40, 20, GpRectF{5, 5, 8, 4});
  EXPECT_EQ(log.events, (std::vector<std::string>{"bitmap 4x2 src 4.000000 dest 8.000000 smooth"}));
  GdipDisposeImage(asImage(raw));
}

// A chain of pictures, each drawing the one before: the walk enters them to
// the nesting limit and no further, each entry closed again.
TEST(RecordWalk, EntersEmbeddedPicturesToTheNestingLimit) {
  constexpr int kLevels = kMaxPictureNesting + 8;
  std::vector<std::unique_ptr<Recording>> levels;
  GpImage* inner = nullptr;
  for (int i = 0; i < kLevels; ++i) {
    levels.push_back(std::make_unique<Recording>(20, 20));
    if (inner != nullptr) GdipDrawImageRectI(levels.back()->g(), inner, 0, 0, 20, 20);
    inner = levels.back()->finish();
  }
  Log log;
  log.walkImage(inner, 20, 20, GpRectF{});
  EXPECT_EQ(count(log.events, "begin"), kMaxPictureNesting);
  EXPECT_EQ(count(log.events, "end"), kMaxPictureNesting);
  // The white ground of every picture entered, and of the outermost.
  EXPECT_EQ(count(log.events, "fill"), kMaxPictureNesting + 1);
  EXPECT_EQ(log.events.back(), "end");
}

TEST(RecordWalk, AStopEndsEveryLevelAndClosesWhatWasEntered) {
  std::vector<std::unique_ptr<Recording>> levels;
  GpImage* inner = nullptr;
  for (int i = 0; i < 4; ++i) {
    levels.push_back(std::make_unique<Recording>(20, 20));
    if (inner != nullptr) GdipDrawImageRectI(levels.back()->g(), inner, 0, 0, 20, 20);
    Brush red = makeSolid(kRed);
    GdipFillRectangleI(levels.back()->g(), red.get(), 1, 1, 5, 5);
    inner = levels.back()->finish();
  }
  for (int stopAfter : {0, 1, 3, 5}) {
    Log log;
    log.stopAfter = stopAfter;
    log.walkImage(inner, 20, 20, GpRectF{});
    // Only pictures and closings after the stop: nothing drawn past it.
    int drawn = 0;
    bool stopped = false;
    for (const std::string& e : log.events) {
      if (e == "fill") {
        EXPECT_FALSE(stopped) << "stop after " << stopAfter;
        ++drawn;
      }
      if (e == "end") stopped = true;
    }
    EXPECT_EQ(count(log.events, "begin"), count(log.events, "end")) << "stop after " << stopAfter;
    EXPECT_LE(drawn, stopAfter) << "stop after " << stopAfter;
  }
}

}  // namespace
