// SPDX-License-Identifier: MIT
// Version-1 palette, attribute records, pens and brushes, and the rule that
// sends the first attribute records after a compound polygon to it.
#include <gtest/gtest.h>

#include <string>

#include "tests/filter/wpg1/wpg1_fixture.h"

namespace wpg1test {
namespace {

TEST(Wpg1Palette, StartsEveryLoadWithTheDefaultPalette) {
  struct Entry {
    int index;
    std::uint32_t argb;
  };
  const Entry entries[] = {
      {0, 0xFF000000},   {1, 0xFF0000AA},   {6, 0xFFAA5500},   {12, 0xFFFF5555}, {15, 0xFFFFFFFF},
      {16, 0xFF000000},  {21, 0xFF454545},  {31, 0xFFFFFFFF},  {32, 0xFF0000FF}, {40, 0xFFFF0000},
      {44, 0xFFFFFF00},  {55, 0xFF0041FF},  {61, 0xFFFF7DDF},  {96, 0xFFB6FFB6}, {136, 0xFF713838},
      {247, 0xFF2C3041}, {248, 0xFF000000}, {255, 0xFF000000},
  };
  Loaded run(Picture().bytes());
  ASSERT_TRUE(run.ok);
  for (const Entry& e : entries)
    EXPECT_EQ(run.wpg1().paletteColor(e.index), e.argb) << "entry " << e.index;
}

TEST(Wpg1Palette, ColorMapChangesTheEntriesItNames) {
  struct Case {
    const char* what;
    Bytes data;
    int index;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"first of two", cat({words({0, 2}), Bytes{0xFF, 0, 0, 0, 0, 0xFF}}), 0, 0xFFFF0000},
      {"second of two", cat({words({0, 2}), Bytes{0xFF, 0, 0, 0, 0, 0xFF}}), 1, 0xFF0000FF},
      {"the end is exclusive", cat({words({0, 2}), Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3}}), 2,
       0xFF00AA00},
      // The end is limited to 256: entries 250 to 255 are read, the rest of
      // the record is skipped.
      {"limited end, first", cat({words({250, 300}), Bytes(18 * 3, 0x11)}), 250, 0xFF111111},
      {"limited end, last", cat({words({250, 300}), Bytes(18 * 3, 0x11)}), 255, 0xFF111111},
      {"empty range", cat({words({16, 16}), Bytes{1, 2, 3}}), 16, 0xFF000000},
      {"reversed range", cat({words({10, 4}), Bytes{1, 2, 3}}), 10, 0xFF55FF55},
      {"reversed range, low end", cat({words({10, 4}), Bytes{1, 2, 3}}), 4, 0xFFAA0000},
  };
  for (const Case& c : cases) {
    Picture p;
    p.rec(W::kColorMap, c.data);
    p.rectangle(1, 1, 2, 2);  // the record after it is still found
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok) << c.what;
    EXPECT_EQ(run.wpg1().paletteColor(c.index), c.expected) << c.what;
    EXPECT_EQ(run.ops("fillRectangle").size(), 1u) << c.what;
  }
}

TEST(Wpg1Attributes, ResolveTheirColourWhenTheyAreRead) {
  Picture p;
  p.fill(1, 9).line(1, 9, 1);
  p.rec(W::kColorMap, cat({words({9, 10}), Bytes{0x12, 0x34, 0x56}}));
  p.rectangle(1, 1, 5, 5);
  p.fill(1, 9).rectangle(1, 1, 5, 5);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  const auto fills = run.ops("fillRectangle");
  const auto outlines = run.ops("drawRectangle");
  ASSERT_EQ(fills.size(), 2u);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_TRUE(hasAll(fills[0], {"brush=solid(#ff5555ff)"})) << fills[0];
  EXPECT_TRUE(hasAll(outlines[0], {"pen(#ff5555ff "})) << outlines[0];
  EXPECT_TRUE(hasAll(fills[1], {"brush=solid(#ff123456)"})) << fills[1];
}

TEST(Wpg1Attributes, DefaultsFillBlackWithoutAVisibleOutline) {
  Loaded run(Picture().rec(W::kLine, words({1, 1, 9, 9})).rectangle(1, 1, 5, 5).bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops().size(), 3u);
  EXPECT_TRUE(hasAll(run.ops()[0], {"drawLine pen(#00000000 w=1 "})) << run.ops()[0];
  EXPECT_TRUE(hasAll(run.ops()[1], {"fillRectangle brush=solid(#ff000000)"})) << run.ops()[1];
}

TEST(Wpg1Pens, FollowTheLineStyle) {
  struct Case {
    int style;
    const char* pen;
  };
  const Case cases[] = {
      {0, "pen(#00000000 w=7 dash=solid"},  // no visible outline
      {1, "pen(#ffaa0000 w=7 dash=solid"}, {2, "pen(#ffaa0000 w=7 dash=dash"},
      {3, "pen(#ffaa0000 w=7 dash=dot"},   {4, "pen(#ffaa0000 w=7 dash=dashdot"},
      {5, "pen(#ffaa0000 w=7 dash=dash"},  {6, "pen(#ffaa0000 w=7 dash=dashdotdot"},
      {7, "pen(#ffaa0000 w=7 dash=dash"},  {8, "pen(#ffaa0000 w=7 dash=solid"},
      {9, "pen(#ffaa0000 w=7 dash=solid"}, {255, "pen(#ffaa0000 w=7 dash=solid"},
  };
  for (const Case& c : cases) {
    Picture p;
    p.line(static_cast<std::uint8_t>(c.style), 4, 7).rec(W::kLine, words({1, 1, 9, 9}));
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.ops("drawLine").size(), 1u);
    EXPECT_TRUE(hasAll(run.ops("drawLine")[0], {c.pen}))
        << "style " << c.style << ": " << run.ops("drawLine")[0];
  }
}

TEST(Wpg1Brushes, MapFillStylesToHatchesOrThePlainFill) {
  struct Case {
    int style;
    int hatch;  // -1: plain fill (solid), -2: no fill (transparent)
  };
  const Case cases[] = {
      {0, -2},  {1, -1},  {2, 3},   {3, 23},  {4, 22},  {5, 2},   {6, 22},   {7, 20},  {8, 1},
      {9, 24},  {10, 28}, {11, 7},  {12, 9},  {13, 10}, {14, 12}, {15, 14},  {16, 16}, {17, 17},
      {18, 11}, {19, 6},  {20, 27}, {21, 25}, {22, 0},  {23, 48}, {24, 43},  {25, 4},  {26, 44},
      {27, 51}, {28, 5},  {29, 39}, {30, 38}, {31, -1}, {32, 40}, {33, -1},  {34, -1}, {35, 41},
      {36, 35}, {37, 41}, {38, -1}, {45, -1}, {46, 41}, {47, -1}, {255, -1},
  };
  for (const Case& c : cases) {
    Picture p;
    p.rec(W::kRenditionAttributes, cat({words({0x0004}), rgbt(0x10, 0x20, 0x30)}));
    p.fill(static_cast<std::uint8_t>(c.style), 4).polygon({{0, 0}, {50, 0}, {50, 50}});
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.ops("fillPath").size(), 1u);
    const std::string op = run.ops("fillPath")[0];
    std::string expected = c.hatch == -2 ? "brush=solid(#00000000)"
                           : c.hatch == -1
                               ? "brush=solid(#ffaa0000)"
                               : "brush=hatch(" + std::to_string(c.hatch) + " #ffaa0000 #ff102030)";
    EXPECT_TRUE(hasAll(op, {expected})) << "style " << c.style << ": " << op;
  }
}

TEST(Wpg1Brushes, HatchesReachThePictureInBothColours) {
  Picture p(64, 64);
  p.rec(W::kRenditionAttributes, cat({words({0x0004}), rgbt(0, 0, 0xFF)}));
  p.fill(14, 4).rectangle(0, 0, 64, 64);  // 50 percent: every other pixel
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  int red = 0, blue = 0;
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) {
      if (colorDistance(run.at(x, y), 0xFFAA0000) < 40) ++red;
      if (colorDistance(run.at(x, y), 0xFF0000FF) < 40) ++blue;
    }
  EXPECT_GT(red, 64);
  EXPECT_GT(blue, 64);
}

TEST(Wpg1Rendition, SetsGradientKindAndColours) {
  struct Case {
    const char* what;
    Bytes data;
    const char* polygonBrush;  // expected brush text of a filled polygon
  };
  const Case cases[] = {
      {"linear: kind 0, two colours",
       cat({words({0x0048}), Bytes{0, 0}, words({2}), rgbt(0xFF, 0, 0), rgbt(0, 0, 0xFF),
            words({0})}),
       "brush=linear(0 0 50 50 #ff0000ff #ffff0000 mode=1 wrap=0)"},
      {"path: kind 1",
       cat({words({0x0048}), Bytes{1, 0}, words({2}), rgbt(0xFF, 0, 0), rgbt(0, 0, 0xFF),
            words({0})}),
       "brush=pathgradient(center=#ffff0000 at=("},
      {"one colour is both, with its transparency",
       cat({words({0x0008}), words({1}), Bytes{0x10, 0x20, 0x30, 0x40}}), "brush=solid(#bf102030)"},
      // Above two colours only the first is read; the hatch background
      // follows right after it.
      {"three colours", cat({words({0x000C}), words({3}), rgbt(1, 2, 3), rgbt(4, 5, 6)}),
       "brush=solid(#ff010203)"},
      // Unused fields are passed over in their order.
      {"every unused field",
       cat({words({0xFCF8}), Bytes(2 + 2 + 2 + 4 + 4 + 4 + 2, 0xEE), Bytes{0, 0}, Bytes(8, 0xEE),
            words({1}), rgbt(9, 8, 7)}),
       "brush=linear(0 0 50 50 #ff090807 #ff090807"},
  };
  for (const Case& c : cases) {
    Picture p;
    p.rec(W::kRenditionAttributes, c.data);
    p.polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok) << c.what;
    ASSERT_EQ(run.ops("fillPath").size(), 1u) << c.what;
    EXPECT_TRUE(hasAll(run.ops("fillPath")[0], {c.polygonBrush}))
        << c.what << ": " << run.ops("fillPath")[0];
  }
}

TEST(Wpg1Rendition, ThreeColoursReadTheHatchBackgroundAfterTheFirst) {
  Picture p;
  p.rec(W::kRenditionAttributes, cat({words({0x000C}), words({3}), rgbt(1, 2, 3), rgbt(4, 5, 6)}));
  p.fill(25, 4).rectangle(0, 0, 10, 10);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(hasAll(run.ops("fillRectangle")[0], {"hatch(4 #ffaa0000 #ff040506)"}))
      << run.ops("fillRectangle")[0];
}

TEST(Wpg1Rendition, RectanglesStaySolidUnderAGradient) {
  Picture p;
  p.rec(W::kRenditionAttributes, cat({words({0x0048}), Bytes{0, 0}, words({2}), rgbt(0xFF, 0, 0),
                                      rgbt(0, 0, 0xFF), words({0})}));
  p.rectangle(10, 20, 30, 40);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  const auto fills = run.ops("fillRectangle");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_TRUE(
      hasAll(fills[0], {"brush=solid(#ffff0000)", "path=[M 10 20 L 40 20 L 40 60 L 10 60 Z]"}))
      << fills[0];
}

TEST(Wpg1Rendition, GradientsRunTopToBottomAndCentreToEdge) {
  Picture p(100, 100);
  p.fill(1, 15).rectangle(0, 0, 100, 100);
  // Linear: fill colour (red) at the top of the figure, gradient colour
  // (blue) at its bottom.
  p.rec(W::kRenditionAttributes, cat({words({0x0048}), Bytes{0, 0}, words({2}), rgbt(0xFF, 0, 0),
                                      rgbt(0, 0, 0xFF), words({0})}));
  p.polygon({{0, 50}, {40, 50}, {40, 100}, {0, 100}});
  // Path: fill colour (green) at the centre, gradient colour (black) at the edge.
  p.rec(W::kRenditionAttributes, cat({words({0x0048}), Bytes{1, 0}, words({2}), rgbt(0, 0xFF, 0),
                                      rgbt(0, 0, 0), words({0})}));
  p.polygon({{50, 0}, {100, 0}, {100, 50}, {50, 50}});
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  // Picture y = 100 - file y.
  EXPECT_LT(colorDistance(run.at(20, 2), 0xFFFF0000), 40);
  EXPECT_LT(colorDistance(run.at(20, 47), 0xFF0000FF), 40);
  EXPECT_LT(colorDistance(run.at(75, 75), 0xFF00FF00), 60);
  EXPECT_LT(colorDistance(run.at(51, 99), 0xFF000000), 60);
}

TEST(Wpg1Compound, SendsTheFirstAttributeRecordOfEachKindToTheCompound) {
  // Compound, Fill, Fill, Line, Rendition: the first fill and the line and
  // rendition records set the compound's attributes, the second fill those
  // in force.
  const Bytes square = pointList({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  const std::uint32_t inside = 2 * Picture::recordSize(Bytes(2)) + Picture::recordSize(Bytes(4)) +
                               Picture::recordSize(cat({words({0x0004}), rgbt(1, 1, 1)})) +
                               Picture::recordSize(square);
  Picture p;
  p.compound(inside);
  p.fill(25, 4).fill(1, 2).line(1, 1, 3);
  p.rec(W::kRenditionAttributes, cat({words({0x0004}), rgbt(1, 1, 1)}));
  p.rec(W::kPolygon, square);
  p.polygon({{30, 30}, {40, 30}, {40, 40}});
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  const auto fills = run.ops("fillPath");
  const auto outlines = run.ops("drawPath");
  ASSERT_EQ(fills.size(), 2u) << run.dump();
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_TRUE(hasAll(fills[0], {"brush=hatch(4 #ffaa0000 #ff010101)"})) << fills[0];
  EXPECT_TRUE(hasAll(outlines[0], {"pen(#ff0000aa w=3 dash=solid"})) << outlines[0];
  // The polygon after the compound paints with the attributes in force.
  EXPECT_TRUE(hasAll(fills[1], {"brush=solid(#ff00aa00)"})) << fills[1];
  EXPECT_TRUE(hasAll(outlines[1], {"pen(#00000000 w=1 "})) << outlines[1];
}

TEST(Wpg1Compound, AFigureRecordEndsThePendingAttributes) {
  // Compound, Polygon, Fill: the polygon cleared the pending flags, so the
  // fill record changes the attributes in force and the compound keeps the
  // black copied when it opened.
  const Bytes square = pointList({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  Picture p;
  p.compound(Picture::recordSize(square) + Picture::recordSize(Bytes(2)));
  p.rec(W::kPolygon, square);
  p.fill(1, 2);
  p.polygon({{30, 30}, {40, 30}, {40, 40}});
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  const auto fills = run.ops("fillPath");
  ASSERT_EQ(fills.size(), 2u) << run.dump();
  EXPECT_TRUE(hasAll(fills[0], {"brush=solid(#ff000000)"})) << fills[0];
  EXPECT_TRUE(hasAll(fills[1], {"brush=solid(#ff00aa00)"})) << fills[1];
}

}  // namespace
}  // namespace wpg1test
