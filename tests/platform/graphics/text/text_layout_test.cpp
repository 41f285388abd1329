// SPDX-License-Identifier: MIT
// layoutString: em units, alignment around the point of an empty layout
// rectangle and inside a real one, line breaks, wrapping, styles, fallback
// and argument checks.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/text/flat_text.h"
#include "platform/graphics/text/font.h"
#include "platform/graphics/text/text_run.h"
#include "tests/platform/graphics/text/text_test_support.h"

namespace {

using TextRun = platform::graphics::text::Run;
using texttest::layOut;
using texttest::makeFont;
using texttest::makeFormat;
using texttest::u16;

// Liberation Sans, in its 2048-unit design grid.
constexpr double kSansAscent = 1854.0 / 2048;
constexpr double kSansLineSpacing = 2355.0 / 2048;

double right(const GpRectF& r) { return double{r.X} + r.Width; }
double bottom(const GpRectF& r) { return double{r.Y} + r.Height; }

TEST(TextLayout, EmSizeUnitsConvertAtTheGivenResolution) {
  struct Case {
    REAL em;
    Unit unit;
    float dpi;
    double worldEm;
  };
  const Case cases[] = {
      {48, UnitPixel, 96, 48},         {48, UnitWorld, 300, 48},  {36, UnitPoint, 96, 48},
      {36, UnitPoint, 192, 96},        {0.5f, UnitInch, 96, 48},  {150, UnitDocument, 96, 48},
      {25.4f, UnitMillimeter, 96, 96}, {900, UnitPixel, 96, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.em << " in unit " << c.unit << " at " << c.dpi << " dpi");
    auto font = makeFont(u"Arial", c.em, FontStyleRegular, c.unit);
    TextRun run = layOut(u"H", font.get(), 0, 0, nullptr, c.dpi);
    EXPECT_NEAR(run.emSize, c.worldEm, 1e-3);
    EXPECT_NEAR(run.layout.Height, c.worldEm * kSansLineSpacing, 1e-2);
    ASSERT_EQ(run.glyphs.size(), 1u);
    EXPECT_NEAR(run.glyphs[0].y, c.worldEm * kSansAscent, 1e-2);
    // The capital H of Liberation Sans is 1409 units tall and sits on the baseline.
    EXPECT_NEAR(run.glyphs[0].ink.Height, c.worldEm * 1409 / 2048, c.worldEm * 0.01);
    EXPECT_NEAR(bottom(run.glyphs[0].ink), run.glyphs[0].y, c.worldEm * 0.01);
  }
}

TEST(TextLayout, AlignmentPlacesTheTextAroundThePoint) {
  auto font = makeFont(u"Arial", 40);
  const REAL x = 300, y = 200;
  const TextRun nearNear = layOut(u"Wide text", font.get(), x, y);
  const double w = nearNear.layout.Width, h = nearNear.layout.Height;
  ASSERT_GT(w, 100);
  struct Case {
    StringAlignment align, lineAlign;
    double left, top;  // expected layout box corner
  };
  const Case cases[] = {
      {StringAlignmentNear, StringAlignmentNear, x, y},
      {StringAlignmentCenter, StringAlignmentNear, x - w / 2, y},
      {StringAlignmentFar, StringAlignmentNear, x - w, y},
      {StringAlignmentNear, StringAlignmentCenter, x, y - h / 2},
      {StringAlignmentNear, StringAlignmentFar, x, y - h},
      {StringAlignmentCenter, StringAlignmentCenter, x - w / 2, y - h / 2},
      {StringAlignmentFar, StringAlignmentFar, x - w, y - h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "align " << c.align << " line align " << c.lineAlign);
    auto format = makeFormat(c.align, c.lineAlign);
    const TextRun run = layOut(u"Wide text", font.get(), x, y, format.get());
    EXPECT_NEAR(run.layout.X, c.left, 1e-3);
    EXPECT_NEAR(run.layout.Y, c.top, 1e-3);
    EXPECT_NEAR(run.layout.Width, w, 1e-3);
    EXPECT_NEAR(run.layout.Height, h, 1e-3);
    // The ink lies in the box, shifted with it.
    EXPECT_GE(run.ink.X, run.layout.X - 1);
    EXPECT_LE(right(run.ink), right(run.layout) + 1);
    EXPECT_GE(run.ink.Y, run.layout.Y);
    EXPECT_LE(bottom(run.ink), bottom(run.layout));
    EXPECT_NEAR(run.ink.X - run.layout.X, nearNear.ink.X - nearNear.layout.X, 1e-3);
  }
}

TEST(TextLayout, AlignmentInsideALayoutRectangle) {
  auto font = makeFont(u"Arial", 20);
  const GpRectF rect{100, 50, 400, 300};
  const TextRun natural = layOut(u"Box", font.get());
  const double w = natural.layout.Width, h = natural.layout.Height;
  struct Case {
    StringAlignment align;
    double left, top;
  };
  const Case cases[] = {{StringAlignmentNear, 100, 50},
                        {StringAlignmentCenter, 100 + (400 - w) / 2, 50 + (300 - h) / 2},
                        {StringAlignmentFar, 500 - w, 350 - h}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    auto format = makeFormat(c.align, c.align);
    auto text = u16(u"Box");
    TextRun run;
    ASSERT_EQ(platform::graphics::text::layoutString(text.data(), -1, font.get(), rect,
                                                     format.get(), 96, run),
              Ok);
    EXPECT_NEAR(run.layout.X, c.left, 1e-3);
    EXPECT_NEAR(run.layout.Y, c.top, 1e-3);
    EXPECT_TRUE(run.clip);
    EXPECT_EQ(run.clipRect.Width, 400);
  }
}

TEST(TextLayout, ClipsOnlyToARealRectangleWithoutNoClip) {
  auto font = makeFont(u"Arial", 20);
  auto text = u16(u"Clip");
  auto noClip = makeFormat(StringAlignmentNear, StringAlignmentNear, StringFormatFlagsNoClip);
  struct Case {
    GpRectF rect;
    const GpStringFormat* format;
    bool clip;
  };
  const Case cases[] = {{{0, 0, 0, 0}, nullptr, false},
                        {{0, 0, 50, 0}, nullptr, false},
                        {{0, 0, 0, 50}, nullptr, false},
                        {{0, 0, 50, 50}, nullptr, true},
                        {{0, 0, 50, 50}, noClip.get(), false}};
  for (const Case& c : cases) {
    TextRun run;
    ASSERT_EQ(platform::graphics::text::layoutString(text.data(), -1, font.get(), c.rect, c.format,
                                                     96, run),
              Ok);
    EXPECT_EQ(run.clip, c.clip) << c.rect.Width << " x " << c.rect.Height;
  }
}

// Glyph baselines, one per distinct y, top to bottom.
std::vector<double> baselines(const TextRun& run) {
  std::set<double> ys;
  for (const auto& g : run.glyphs) ys.insert(g.y);
  return {ys.begin(), ys.end()};
}

TEST(TextLayout, LineBreaksStartNewLines) {
  auto font = makeFont(u"Arial", 30);
  const double spacing = 30 * kSansLineSpacing;
  struct Case {
    std::u16string text;
    std::size_t glyphs;
    int lines;
  };
  const Case cases[] = {
      {u"AB", 2, 1},     {u"A\nB", 2, 2}, {u"A\r\nB", 2, 2}, {u"A\rB", 2, 2},
      {u"A\n\nB", 2, 3}, {u"A\n", 1, 2},  {u"\nA", 1, 2},    {u"A\r\n\r\nB", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "case with " << c.lines << " lines, " << c.text.size() << " units");
    const TextRun run = layOut(c.text, font.get(), 10, 20);
    ASSERT_EQ(run.glyphs.size(), c.glyphs);
    EXPECT_NEAR(run.layout.Height, spacing * c.lines, 1e-2);
    EXPECT_NEAR(run.layout.Y, 20, 1e-3);
    for (const auto& g : run.glyphs) {
      // Every line starts at the left edge; each glyph sits on a line's baseline.
      const double line = (g.y - 20 - 30 * kSansAscent) / spacing;
      EXPECT_NEAR(line, std::round(line), 1e-3);
    }
    EXPECT_NEAR(run.glyphs.front().x, 10, 1e-3);
    if (c.glyphs == 2 && c.lines > 1) {
      EXPECT_NEAR(run.glyphs.back().x, 10, 1e-3);
    }
  }
}

TEST(TextLayout, EachLineIsAlignedOnItsOwn) {
  auto font = makeFont(u"Arial", 30);
  for (StringAlignment align : {StringAlignmentCenter, StringAlignmentFar}) {
    auto format = makeFormat(align, StringAlignmentCenter);
    const TextRun run = layOut(u"WWWW\ni", font.get(), 200, 100, format.get());
    ASSERT_EQ(run.glyphs.size(), 5u);
    const TextRun wide = layOut(u"WWWW", font.get(), 200, 100, format.get());
    const TextRun narrow = layOut(u"i", font.get(), 200, 100, format.get());
    EXPECT_NEAR(run.glyphs[0].x, wide.glyphs[0].x, 1e-3);
    EXPECT_NEAR(run.glyphs[4].x, narrow.glyphs[0].x, 1e-3);
    // The two-line block is centred on the point vertically.
    EXPECT_NEAR(run.layout.Y + run.layout.Height / 2, 100, 1e-3);
    EXPECT_NEAR(baselines(run)[1] - baselines(run)[0], 30 * kSansLineSpacing, 1e-3);
  }
}

TEST(TextLayout, TrailingSpacesDoNotShiftAlignedTextUnlessMeasured) {
  auto font = makeFont(u"Arial", 30);
  auto centred = makeFormat(StringAlignmentCenter, StringAlignmentNear);
  auto measured = makeFormat(StringAlignmentCenter, StringAlignmentNear,
                             StringFormatFlagsMeasureTrailingSpaces);
  const TextRun bare = layOut(u"ab", font.get(), 100, 0, centred.get());
  const TextRun spaced = layOut(u"ab   ", font.get(), 100, 0, centred.get());
  const TextRun counted = layOut(u"ab   ", font.get(), 100, 0, measured.get());
  EXPECT_NEAR(spaced.glyphs[0].x, bare.glyphs[0].x, 1e-3);
  EXPECT_LT(counted.glyphs[0].x, bare.glyphs[0].x - 5);
  // Leading spaces always count.
  const TextRun leading = layOut(u"   ab", font.get(), 100, 0, centred.get());
  EXPECT_LT(leading.glyphs[0].x, bare.glyphs[0].x - 5);
}

TEST(TextLayout, WrapsAtSpacesInARectangleWithAWidth) {
  auto font = makeFont(u"Arial", 20);
  auto text = u16(u"alpha beta gamma");
  const TextRun oneLine = layOut(u"alpha beta", font.get());
  const double alphaBeta = oneLine.layout.Width;
  TextRun run;
  // Wide enough for "alpha beta" but not for the whole string.
  GpRectF rect{0, 0, static_cast<REAL>(alphaBeta + 2), 0};
  ASSERT_EQ(
      platform::graphics::text::layoutString(text.data(), -1, font.get(), rect, nullptr, 96, run),
      Ok);
  EXPECT_EQ(baselines(run).size(), 2u);
  EXPECT_EQ(run.glyphs.size(), 16u);       // spaces keep their place as glyphs
  EXPECT_NEAR(run.glyphs[11].x, 0, 1e-3);  // "gamma" starts the second line

  auto noWrap = makeFormat(StringAlignmentNear, StringAlignmentNear, StringFormatFlagsNoWrap);
  ASSERT_EQ(platform::graphics::text::layoutString(text.data(), -1, font.get(), rect, noWrap.get(),
                                                   96, run),
            Ok);
  EXPECT_EQ(baselines(run).size(), 1u);

  // A word wider than the rectangle breaks inside, one glyph at least per line.
  GpRectF narrow{0, 0, 1, 0};
  auto word = u16(u"abc");
  ASSERT_EQ(
      platform::graphics::text::layoutString(word.data(), -1, font.get(), narrow, nullptr, 96, run),
      Ok);
  EXPECT_EQ(baselines(run).size(), 3u);
}

TEST(TextLayout, BoldAndItalicChangeMetrics) {
  auto regular = makeFont(u"Arial", 40);
  auto bold = makeFont(u"Arial", 40, FontStyleBold);
  auto italic = makeFont(u"Arial", 40, FontStyleItalic);
  const TextRun r = layOut(u"Hamburg", regular.get());
  const TextRun b = layOut(u"Hamburg", bold.get());
  const TextRun i = layOut(u"Hamburg", italic.get());
  EXPECT_GT(b.layout.Width, r.layout.Width + 2);
  EXPECT_EQ(b.style, FontStyleBold);
  // The italic H leans right: its ink reaches further right of its origin
  // than the upright one's.
  EXPECT_GT(right(i.glyphs[0].ink) - i.glyphs[0].x, right(r.glyphs[0].ink) - r.glyphs[0].x + 2);
}

TEST(TextLayout, UnderlineAndStrikeoutBars) {
  auto font = makeFont(u"Arial", 40, FontStyleUnderline | FontStyleStrikeout);
  const TextRun run = layOut(u"Bar\nBars", font.get(), 0, 0);
  ASSERT_EQ(run.bars.size(), 4u);  // two per line
  const auto base = baselines(run);
  const GpRectF& under = run.bars[0];
  const GpRectF& strike = run.bars[1];
  EXPECT_GT(under.Y, base[0]);  // below the baseline
  EXPECT_LT(under.Y, base[0] + 40 * 0.25);
  EXPECT_LT(bottom(strike), base[0]);  // above it, about half the x-height
  EXPECT_GT(strike.Y, base[0] - 40 * 0.5);
  EXPECT_GT(under.Height, 0);
  EXPECT_NEAR(under.X, 0, 1e-3);
  EXPECT_GT(run.bars[2].Width, under.Width);  // "Bars" is longer than "Bar"
  EXPECT_GE(bottom(run.ink), bottom(run.bars[2]));
}

TEST(TextLayout, LengthAndCharacters) {
  auto font = makeFont(u"Arial", 20);
  auto text = u16(u"ABC");
  TextRun run;
  ASSERT_EQ(platform::graphics::text::layoutString(text.data(), 2, font.get(), {0, 0, 0, 0},
                                                   nullptr, 96, run),
            Ok);
  EXPECT_EQ(run.glyphs.size(), 2u);
  EXPECT_EQ(run.utf8, "AB");
  ASSERT_EQ(platform::graphics::text::layoutString(text.data(), -1, font.get(), {0, 0, 0, 0},
                                                   nullptr, 96, run),
            Ok);
  EXPECT_EQ(run.glyphs.size(), 3u);

  // A surrogate pair is one character; a lone half becomes U+FFFD.
  const WCHAR16 pair[] = {0xD83D, 0xDE00, 0xDC00, u'x', 0};
  ASSERT_EQ(
      platform::graphics::text::layoutString(pair, -1, font.get(), {0, 0, 0, 0}, nullptr, 96, run),
      Ok);
  EXPECT_EQ(run.glyphs.size(), 3u);
  EXPECT_EQ(run.utf8, "\xF0\x9F\x98\x80\xEF\xBF\xBDx");

  // Control characters take no room and draw nothing.
  const TextRun plain = layOut(u"ab", font.get());
  const TextRun controls = layOut(std::u16string(u"a\x01\x1f") + u"b", font.get());
  ASSERT_EQ(controls.glyphs.size(), 2u);
  EXPECT_NEAR(controls.glyphs[1].x, plain.glyphs[1].x, 1e-3);
}

TEST(TextLayout, EmptyTextInksNothingAtTheAnchor) {
  auto font = makeFont(u"Arial", 20);
  for (const std::u16string& s :
       {std::u16string(), std::u16string(u"   "), std::u16string(u"\n")}) {
    const TextRun run = layOut(s, font.get(), 7, 9);
    EXPECT_EQ(run.ink.X, 7);
    EXPECT_EQ(run.ink.Y, 9);
    EXPECT_EQ(run.ink.Width, 0);
    EXPECT_EQ(run.ink.Height, 0);
    EXPECT_TRUE(run.bars.empty());
  }
}

// A font that has c, other than the Liberation families, if one is installed.
bool someFontHas(char32_t c) {
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  FcCharSetAddChar(set, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, set);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcCharSetDestroy(set);
  FcPatternDestroy(pattern);
  return found;
}

TEST(TextLayout, CharactersTheFontLacksComeFromAFallbackFont) {
  const char32_t snowman = 0x2603;
  // The platform loads fontconfig's configuration first (as it does for the
  // host), so the query below does not load it outside the platform.
  auto font = makeFont(u"Arial", 30);
  if (!someFontHas(snowman)) GTEST_SKIP() << "no installed font has U+2603";
  const TextRun run = layOut(u"a\u2603b", font.get());
  ASSERT_EQ(run.glyphs.size(), 3u);
  EXPECT_EQ(run.glyphs[0].face, 0u);
  EXPECT_EQ(run.glyphs[2].face, 0u);
  ASSERT_NE(run.glyphs[1].face, 0u);
  ASSERT_LT(run.glyphs[1].face, run.faces.size());
  EXPECT_NE(run.glyphs[1].index, 0u);
  EXPECT_GT(run.glyphs[1].ink.Width, 5);

  auto noFallback =
      makeFormat(StringAlignmentNear, StringAlignmentNear, StringFormatFlagsNoFontFallback);
  const TextRun own = layOut(u"a\u2603b", font.get(), 0, 0, noFallback.get());
  EXPECT_EQ(own.glyphs[1].face, 0u);
  EXPECT_EQ(own.glyphs[1].index, 0u);  // the font's missing-glyph box
  EXPECT_EQ(own.faces.size(), 1u);
}

TEST(TextLayout, RefusesBadArguments) {
  auto font = makeFont(u"Arial", 20);
  auto text = u16(u"x");
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  const REAL inf = std::numeric_limits<REAL>::infinity();
  struct Case {
    const WCHAR16* text;
    int length;
    const GpFont* font;
    GpRectF rect;
    float dpi;
    Status status;
  };
  const Case cases[] = {
      {nullptr, 1, font.get(), {0, 0, 0, 0}, 96, InvalidParameter},
      {text.data(), 1, nullptr, {0, 0, 0, 0}, 96, InvalidParameter},
      {text.data(), -2, font.get(), {0, 0, 0, 0}, 96, InvalidParameter},
      {text.data(), 1, font.get(), {nan, 0, 0, 0}, 96, InvalidParameter},
      {text.data(), 1, font.get(), {0, inf, 0, 0}, 96, InvalidParameter},
      {text.data(), 1, font.get(), {0, 0, nan, 0}, 96, InvalidParameter},
      {text.data(), 1, font.get(), {0, 0, 0, 0}, 0, InvalidParameter},
      {text.data(), 1, font.get(), {0, 0, 0, 0}, -96, InvalidParameter},
      {text.data(), 1, font.get(), {0, 0, 0, 0}, nan, InvalidParameter},
  };
  for (const Case& c : cases) {
    TextRun run;
    EXPECT_EQ(platform::graphics::text::layoutString(c.text, c.length, c.font, c.rect, nullptr,
                                                     c.dpi, run),
              c.status)
        << "length " << c.length << " dpi " << c.dpi << " x " << c.rect.X;
  }
}

TEST(TextLayout, RefusesSizesWhoseLayoutIsNotFinite) {
  for (Unit unit : {UnitPixel, UnitPoint}) {
    auto font = makeFont(u"Arial", 3.0e38f, FontStyleRegular, unit);
    auto text = u16(u"x");
    TextRun run;
    EXPECT_EQ(platform::graphics::text::layoutString(text.data(), -1, font.get(), {0, 0, 0, 0},
                                                     nullptr, 96, run),
              ValueOverflow)
        << unit;
  }
}

TEST(TextLayout, RefusesStringsBeyondTheLengthLimit) {
  auto font = makeFont(u"Arial", 20);
  std::vector<WCHAR16> huge((std::size_t{1} << 20) + 2, u'a');
  huge.back() = 0;
  TextRun run;
  EXPECT_EQ(platform::graphics::text::layoutString(huge.data(), -1, font.get(), {0, 0, 0, 0},
                                                   nullptr, 96, run),
            OutOfMemory);
  EXPECT_EQ(platform::graphics::text::layoutString(huge.data(), static_cast<int>(huge.size() - 1),
                                                   font.get(), {0, 0, 0, 0}, nullptr, 96, run),
            OutOfMemory);
}

// Hosts may load pictures on several threads: lookups, faces and their
// caches are shared, and every thread must see the same layout.
TEST(TextLayout, ConcurrentLayoutsAgree) {
  const std::u16string text = u"Quartz \u2603 glyph";
  auto expectedFont = makeFont(u"Times", 20, FontStyleItalic);
  const TextRun expected = layOut(text, expectedFont.get());
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        GpFontFamily* family = nullptr;
        GpFont* font = nullptr;
        if (GdipCreateFontFamilyFromName(u16(u"Times").data(), nullptr, &family) != Ok ||
            GdipCreateFont(family, 20, FontStyleItalic, UnitPixel, &font) != Ok) {
          ++mismatches[t];
        } else {
          auto units = u16(text);
          TextRun run;
          if (platform::graphics::text::layoutString(units.data(), -1, font, {0, 0, 0, 0}, nullptr,
                                                     96, run) != Ok ||
              run.glyphs.size() != expected.glyphs.size() || run.ink.Width != expected.ink.Width)
            ++mismatches[t];
        }
        if (font != nullptr) GdipDeleteFont(font);
        if (family != nullptr) GdipDeleteFontFamily(family);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
