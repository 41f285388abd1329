// SPDX-License-Identifier: MIT
// appendRunPath and mappedInkBounds: filled outlines land inside the ink the
// layout predicts, scale with the context's transform, and a context in an
// error state is left alone.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "platform/graphics/text/font.h"
#include "platform/graphics/text/run_drawing.h"
#include "tests/platform/graphics/text/text_test_support.h"

namespace {

using TextRun = platform::graphics::text::Run;
using texttest::layOut;
using texttest::makeFont;

// An A8 canvas with the run filled in, under a uniform scale.
class Canvas {
 public:
  Canvas(int w, int h)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h)), cr_(cairo_create(surface_)) {}
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  void fill(const TextRun& run, double scale = 1) {
    cairo_save(cr_);
    cairo_scale(cr_, scale, scale);
    platform::graphics::text::appendRunPath(cr_, run);
    cairo_restore(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
    cairo_surface_flush(surface_);
  }
  int alpha(int x, int y) const {
    return cairo_image_surface_get_data(surface_)[y * cairo_image_surface_get_stride(surface_) + x];
  }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  // The box of all inked pixels; false when none.
  bool inkedBox(int& x0, int& y0, int& x1, int& y1) const {
    bool any = false;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (alpha(x, y) > 0) {
          if (!any) x0 = x1 = x, y0 = y1 = y, any = true;
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return any;
  }
  cairo_t* cr() const { return cr_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

TEST(TextPath, FilledOutlinesMatchThePredictedInk) {
  struct Case {
    const char16_t* text;
    INT style;
  };
  const Case cases[] = {{u"H", FontStyleRegular},
                        {u"gyph", FontStyleItalic},
                        {u"Wq\nAj", FontStyleBold},
                        {u"under", FontStyleUnderline}};
  for (const Case& c : cases) {
    std::u16string text(c.text);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    auto font = makeFont(u"Arial", 48, c.style);
    const TextRun run = layOut(text, font.get(), 20, 10);
    Canvas canvas(400, 200);
    canvas.fill(run);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(canvas.inkedBox(x0, y0, x1, y1));
    // Antialiasing touches at most the pixel beyond each edge.
    EXPECT_NEAR(x0, std::floor(run.ink.X), 1);
    EXPECT_NEAR(y0, std::floor(run.ink.Y), 1);
    EXPECT_NEAR(x1 + 1, std::ceil(run.ink.X + run.ink.Width), 1);
    EXPECT_NEAR(y1 + 1, std::ceil(run.ink.Y + run.ink.Height), 1);
  }
}

TEST(TextPath, TheCapitalHHasSolidStemsAndAnOpenCounter) {
  auto font = makeFont(u"Arial", 100);
  const TextRun run = layOut(u"H", font.get(), 0, 0);
  Canvas canvas(120, 140);
  canvas.fill(run);
  const GpRectF& ink = run.glyphs[0].ink;
  const int midY = static_cast<int>(ink.Y + ink.Height * 0.25);
  EXPECT_EQ(canvas.alpha(static_cast<int>(ink.X + 4), midY), 255);              // left stem
  EXPECT_EQ(canvas.alpha(static_cast<int>(ink.X + ink.Width - 5), midY), 255);  // right stem
  EXPECT_EQ(canvas.alpha(static_cast<int>(ink.X + ink.Width / 2), midY), 0);    // counter
  EXPECT_EQ(canvas.alpha(static_cast<int>(ink.X + ink.Width / 2),
                         static_cast<int>(ink.Y + ink.Height / 2)),
            255);
}

TEST(TextPath, OutlinesScaleWithTheContextTransform) {
  auto font = makeFont(u"Arial", 24);
  const TextRun run = layOut(u"Ag", font.get(), 5, 5);
  Canvas small(200, 100), large(400, 200);
  small.fill(run);
  large.fill(run, 2);
  int a[4] = {}, b[4] = {};
  ASSERT_TRUE(small.inkedBox(a[0], a[1], a[2], a[3]));
  ASSERT_TRUE(large.inkedBox(b[0], b[1], b[2], b[3]));
  EXPECT_NEAR(b[0], 2 * a[0], 2);
  EXPECT_NEAR(b[1], 2 * a[1], 2);
  EXPECT_NEAR(b[2], 2 * a[2], 2);
  EXPECT_NEAR(b[3], 2 * a[3], 2);
}

TEST(TextPath, LeavesAContextInErrorAlone) {
  auto font = makeFont(u"Arial", 24);
  const TextRun run = layOut(u"A", font.get());
  Canvas canvas(50, 50);
  cairo_restore(canvas.cr());  // unbalanced: the context is now in error
  const cairo_status_t before = cairo_status(canvas.cr());
  ASSERT_NE(before, CAIRO_STATUS_SUCCESS);
  platform::graphics::text::appendRunPath(canvas.cr(), run);
  platform::graphics::text::appendRunPath(nullptr, run);
  EXPECT_EQ(cairo_status(canvas.cr()), before);
}

TEST(TextPath, AnEmptyRunAddsNothing) {
  Canvas canvas(10, 10);
  platform::graphics::text::appendRunPath(canvas.cr(), TextRun{});
  EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
  EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
}

TEST(TextPath, MappedInkBoundsFollowTheTransform) {
  auto font = makeFont(u"Arial", 40);
  const TextRun run = layOut(u"Wide", font.get(), 10, 20);
  const GpRectF& ink = run.ink;
  struct Case {
    REAL m[6];
    GpRectF expected;
  };
  const Case cases[] = {
      {{1, 0, 0, 1, 0, 0}, ink},
      {{1, 0, 0, 1, 100, -50}, {ink.X + 100, ink.Y - 50, ink.Width, ink.Height}},
      {{2, 0, 0, 3, 0, 0}, {2 * ink.X, 3 * ink.Y, 2 * ink.Width, 3 * ink.Height}},
      // y flipped about 1000, as pictures with an upward axis are drawn.
      {{1, 0, 0, -1, 0, 1000}, {ink.X, 1000 - (ink.Y + ink.Height), ink.Width, ink.Height}},
      // A quarter turn: (x, y) -> (-y, x).
      {{0, 1, -1, 0, 0, 0}, {-(ink.Y + ink.Height), ink.X, ink.Height, ink.Width}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m[0] << " " << c.m[1] << " " << c.m[2] << " " << c.m[3]);
    const GpRectF got = platform::graphics::text::mappedInkBounds(run, c.m);
    EXPECT_NEAR(got.X, c.expected.X, 1e-2);
    EXPECT_NEAR(got.Y, c.expected.Y, 1e-2);
    EXPECT_NEAR(got.Width, c.expected.Width, 1e-2);
    EXPECT_NEAR(got.Height, c.expected.Height, 1e-2);
  }
  // Glyph by glyph: at 45 degrees the short "e" at the end leaves the ink
  // rectangle's top right corner empty, so the bounds are tighter than the
  // rotated rectangle's.
  const REAL r = static_cast<REAL>(std::sqrt(0.5));
  const REAL turn[6] = {r, r, -r, r, 0, 0};
  const GpRectF rotated = platform::graphics::text::mappedInkBounds(run, turn);
  EXPECT_LT(rotated.Width, (ink.Width + ink.Height) * r - 2);

  const TextRun empty = layOut(u"", font.get(), 10, 20);
  const REAL shift[6] = {1, 0, 0, 1, 5, 5};
  const GpRectF none = platform::graphics::text::mappedInkBounds(empty, shift);
  EXPECT_EQ(none.X, 15);
  EXPECT_EQ(none.Y, 25);
  EXPECT_EQ(none.Width, 0);
  EXPECT_EQ(none.Height, 0);
}

}  // namespace
