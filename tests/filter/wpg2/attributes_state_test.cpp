// SPDX-License-Identifier: MIT
// Palette, colour, pen and brush records of version-2 pictures, and the pens
// and brushes the figures are painted with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;
using glib::WPG2;

using wpgtest::word;

Bytes palette(std::uint16_t start, std::uint16_t end, const Bytes& entries) {
  return cat({word(start), word(end), entries});
}

// ---- palette and colours

TEST(Wpg2Palette, StartsWithTheDefaultTable) {
  auto run = load(Picture().bytes());
  EXPECT_EQ(run->wpg2().paletteColor(0), 0xFF000000u);
  EXPECT_EQ(run->wpg2().paletteColor(13), 0xFFFF0000u);
  EXPECT_EQ(run->wpg2().paletteColor(151), 0xFF16B1FFu);
  EXPECT_EQ(run->wpg2().paletteColor(255), 0xFFFFE0C7u);
}

TEST(Wpg2Palette, RecordsOfBothChannelWidths) {
  const struct {
    const char* name;
    std::uint8_t type;
    Bytes data;
    int index;
    std::uint32_t expected;
  } cases[] = {
      {"8-bit first", WPG2::kPalette,
       palette(0, 2, cat({rgbt(0xFF, 0, 0, 0), rgbt(0, 0, 0xFF, 0x80)})), 0, 0xFFFF0000},
      {"8-bit second", WPG2::kPalette,
       palette(0, 2, cat({rgbt(0xFF, 0, 0, 0), rgbt(0, 0, 0xFF, 0x80)})), 1, 0x7F0000FF},
      {"8-bit beyond the end index", WPG2::kPalette,
       palette(0, 1, cat({rgbt(0xFF, 0, 0, 0), rgbt(0, 0, 0xFF, 0x80)})), 1, 0xFFFFFFFF},
      {"16-bit keeps the high bytes", WPG2::kWidePalette,
       palette(3, 4, cat({word(0x12FF), word(0x3400), word(0x56AB), word(0x1001)})), 3, 0xEF123456},
      {"empty range", WPG2::kPalette, palette(5, 5, rgbt(1, 2, 3)), 5, 0xFF007F00},
      {"reversed range", WPG2::kPalette, palette(7, 3, rgbt(1, 2, 3)), 7, 0xFF7F0000},
  };
  for (const auto& c : cases) {
    Picture p;
    p.rec(c.type, c.data);
    auto run = load(p.bytes());
    ASSERT_TRUE(run->ok) << c.name;
    const std::uint32_t color = run->wpg2().paletteColor(c.index);
    EXPECT_EQ(color, c.expected) << c.name << ": " << hex(color);
  }
}

// Entries past 255 are not stored, and the loop still finds the next record.
TEST(Wpg2Palette, EntriesPastTheTableAreIgnored) {
  Bytes entries;
  for (int i = 250; i < 300; ++i) wpgtest::bytes(entries, rgbt(static_cast<std::uint8_t>(i), 0, 0));
  Picture p;
  p.rec(WPG2::kPalette, palette(250, 300, entries));
  p.penWidth(9);
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  for (int i = 250; i < 256; ++i)
    EXPECT_EQ(run->wpg2().paletteColor(static_cast<std::uint8_t>(i)),
              0xFF000000u | (static_cast<std::uint32_t>(i) << 16))
        << i;
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 9u);
}

TEST(Wpg2Colors, PenAndBrushBackColors) {
  Picture p;
  p.rec(WPG2::kPenColor, rgbt(0x10, 0x20, 0x30, 0x40));
  p.rec(WPG2::kPenBackColor, rgbt(1, 2, 3));
  p.rec(WPG2::kWidePenBackColor, cat({word(0xFFFF), word(0xFFFF), word(0xFFFF), word(0)}));
  p.rec(WPG2::kWideBrushBackColor, cat({word(0xAA00), word(0xBB11), word(0xCC22), word(0xFF00)}));
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  EXPECT_EQ(run->wpg2().currentAttributes().penColor, 0xBF102030u);
  EXPECT_EQ(run->wpg2().currentAttributes().brushBackColor, 0x00AABBCCu);

  Picture q;
  q.rec(WPG2::kWidePenColor, cat({word(0x0100), word(0x0200), word(0x0300), word(0x00FF)}));
  q.rec(WPG2::kBrushBackColor, rgbt(9, 8, 7));
  auto run2 = load(q.bytes());
  EXPECT_EQ(run2->wpg2().currentAttributes().penColor, 0xFF010203u);
  EXPECT_EQ(run2->wpg2().currentAttributes().brushBackColor, 0xFF090807u);
}

// ---- pens

TEST(Wpg2Pens, SizeOfBothForms) {
  const struct {
    std::uint8_t type;
    Bytes data;
    std::uint32_t width;
  } cases[] = {
      {WPG2::kPenSize, cat({word(3), word(4)}), 3},
      {WPG2::kPenSize, cat({word(0), word(1)}), 1},
      {WPG2::kPenSize, cat({word(0), word(0)}), 1},
      {WPG2::kPenSize, cat({word(0xFFFF), word(0xFFFF)}), 0xFFFF},
      {WPG2::kWidePenSize, cat({word(0xFFFF), word(10), word(0x8000), word(20)}), 15},
      {WPG2::kWidePenSize, cat({word(0x1234), word(0), word(0), word(0)}), 1},
  };
  for (const auto& c : cases) {
    Picture p;
    p.rec(c.type, c.data);
    auto run = load(p.bytes());
    EXPECT_EQ(run->wpg2().currentAttributes().penWidth, c.width);
  }
}

// The pen the next outline is drawn with, as the recording shows it.
std::string penOf(std::initializer_list<std::pair<std::uint8_t, Bytes>> records) {
  Picture p;
  for (const auto& [type, data] : records) p.rec(type, data);
  p.polyline(kFrame, {{10, 10}, {90, 10}});
  auto run = load(p.bytes());
  const auto ops = run->ops("drawPath");
  if (ops.size() != 1) return "no single outline";
  const auto begin = ops[0].find("pen(");
  const auto end = ops[0].find(')', ops[0].find("join=", begin));
  return ops[0].substr(begin, end - begin + 1);
}

// A pen wider than half the picture (100 units here) strokes a hairline:
// the pen size is kept, but no stroke covers the picture with it.
TEST(Wpg2Pens, APenWiderThanHalfThePictureStrokesAHairline) {
  const struct {
    std::uint16_t size;
    const char* width;
  } cases[] = {{40, "w=40 "}, {50, "w=50 "}, {51, "w=1 "}, {0x5342, "w=1 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_NE(penOf({{WPG2::kPenSize, cat({word(c.size), word(c.size)})}}).find(c.width),
              std::string::npos)
        << penOf({{WPG2::kPenSize, cat({word(c.size), word(c.size)})}});
  }
  Picture p;
  p.rec(WPG2::kPenSize, cat({word(0x5342), word(0x5342)}));
  auto run = load(p.bytes());
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 0x5342u);
}

TEST(Wpg2Pens, StyleCapJoinAndColorReachThePen) {
  // clang-format off
  const struct {
    const char* name;
    std::initializer_list<std::pair<std::uint8_t, Bytes>> records;
    std::string pen;
  } cases[] = {
      {"defaults", {}, "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=bevel)"},
      {"style 7", {{WPG2::kPenStyle, word(7)}},
       "pen(#ff000000 w=1 dash=custom(1,3.0555556,1,3.0555556,1,7.0555553) cap=flat/flat/flat "
       "join=bevel)"},
      {"style 1", {{WPG2::kPenStyle, word(1)}},
       "pen(#ff000000 w=1 dash=custom(12.111111,4.0555553) cap=flat/flat/flat join=bevel)"},
      {"style 15", {{WPG2::kPenStyle, word(15)}},
       "pen(#ff000000 w=1 dash=custom(15.166667,2,15.166667,2,3.0555556,2,3.0555556,2) "
       "cap=flat/flat/flat join=bevel)"},
      {"style 16 keeps the table of style 3", {{WPG2::kPenStyle, word(3)}, {WPG2::kPenStyle, word(16)}},
       "pen(#ff000000 w=1 dash=custom(4.0555553,4.0555553) cap=flat/flat/flat join=bevel)"},
      {"style 16 with no table draws solid", {{WPG2::kPenStyle, word(16)}},
       "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=bevel)"},
      {"style 0 after a dash", {{WPG2::kPenStyle, word(4)}, {WPG2::kPenStyle, word(0)}},
       "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=bevel)"},
      {"pattern 2 is dotted", {{WPG2::kPenPattern, word(2)}},
       "pen(#ff000000 w=1 dash=dot cap=flat/flat/flat join=bevel)"},
      {"pattern 4", {{WPG2::kPenPattern, word(4)}},
       "pen(#ff000000 w=1 dash=dashdotdot cap=flat/flat/flat join=bevel)"},
      {"pattern 40 has no platform style", {{WPG2::kPenPattern, word(40)}},
       "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=bevel)"},
      {"pattern 5 uses the style's table", {{WPG2::kPenStyle, word(5)}, {WPG2::kPenPattern, word(5)}},
       "pen(#ff000000 w=1 dash=custom(1,1) cap=flat/flat/flat join=bevel)"},
      {"caps 1, 0", {{WPG2::kLineCap, {1, 0}}},
       "pen(#ff000000 w=1 dash=solid cap=round/flat/flat join=bevel)"},
      {"caps 2, 7", {{WPG2::kLineCap, {2, 7}}},
       "pen(#ff000000 w=1 dash=solid cap=square/flat/flat join=bevel)"},
      {"join 3", {{WPG2::kLineJoin, {3}}},
       "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=round)"},
      {"join 2", {{WPG2::kLineJoin, {2}}},
       "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=miter)"},
      {"join 0", {{WPG2::kLineJoin, {2}}, {WPG2::kLineJoin, {0}}},
       "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=bevel)"},
      {"colour and width", {{WPG2::kPenColor, rgbt(0x12, 0x34, 0x56)}, {WPG2::kPenSize, cat({word(6), word(8)})}},
       "pen(#ff123456 w=7 dash=solid cap=flat/flat/flat join=bevel)"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(penOf(c.records), c.pen) << c.name;
}

// Dashes are measured in pen widths: style 4 (2 on, 2 off) with a pen 10
// wide leaves gaps of 20 units along a horizontal line.
TEST(Wpg2Pens, DashTableDrawsInPenWidths) {
  Picture p(0, 0, 200, 40);
  p.background(0xFFFFFFFF, 0, 0, 200, 40);
  p.penWidth(10);
  p.rec(WPG2::kPenStyle, word(4));
  p.polyline(kFrame, {{0, 20}, {200, 20}});
  auto run = load(p.bytes());
  const auto pixels = run->render(200, 40);
  ASSERT_EQ(pixels.size(), 8000u);
  for (int x : {10, 50, 90}) EXPECT_TRUE(near(at(pixels, 200, x, 20), 0xFF000000)) << x;
  for (int x : {30, 70, 110}) EXPECT_TRUE(near(at(pixels, 200, x, 20), 0xFFFFFFFF)) << x;
}

// Caps and joins of a pen 20 units wide, sampled where the shapes differ.
TEST(Wpg2Pens, CapsAndJoinsShapeTheOutline) {
  const struct {
    const char* name;
    std::uint8_t type;
    Bytes data;
    Point a, b;  // file points: black when expected, else white
    bool aBlack, bBlack;
  } cases[] = {
      // Line from (30, 50) to (70, 50): 5 units before its start, and a corner of a square end.
      {"flat cap", WPG2::kLineCap, {0, 0}, {25, 50}, {21, 41}, false, false},
      {"round cap", WPG2::kLineCap, {1, 1}, {25, 50}, {21, 41}, true, false},
      {"square cap", WPG2::kLineCap, {2, 2}, {25, 50}, {21, 41}, true, true},
      // Corner (20, 20) -> (80, 20) -> (80, 80): the outer corner at (90, 10).
      {"miter join", WPG2::kLineJoin, {2}, {89, 11}, {86, 14}, true, true},
      {"bevel join", WPG2::kLineJoin, {0}, {89, 11}, {86, 14}, false, false},
      {"round join", WPG2::kLineJoin, {3}, {89, 11}, {86, 14}, false, true},
  };
  for (const auto& c : cases) {
    Picture p;
    p.background(0xFFFFFFFF, 0, 0, 100, 100);
    p.penWidth(20);
    p.rec(c.type, c.data);
    if (c.type == WPG2::kLineCap)
      p.polyline(kFrame, {{30, 50}, {70, 50}});
    else
      p.polyline(kFrame, {{20, 20}, {80, 20}, {80, 80}});
    auto run = load(p.bytes());
    const auto pixels = run->render(100, 100);
    ASSERT_EQ(pixels.size(), 10000u);
    for (auto [point, black] : {std::pair{c.a, c.aBlack}, std::pair{c.b, c.bBlack}}) {
      const std::uint32_t pixel = at(pixels, 100, point.first, 100 - point.second);
      EXPECT_TRUE(near(pixel, black ? 0xFF000000 : 0xFFFFFFFF, 60))
          << c.name << " at (" << point.first << ", " << point.second << "): " << hex(pixel);
    }
  }
}

// ---- brushes

std::string brushOf(std::initializer_list<std::pair<std::uint8_t, Bytes>> records) {
  Picture p;
  for (const auto& [type, data] : records) p.rec(type, data);
  p.rectangle(kFill, {10, 10}, {30, 20});
  auto run = load(p.bytes());
  const auto ops = run->ops("fillPath");
  if (ops.size() != 1) return "no single fill";
  const auto begin = ops[0].find("brush=") + 6;
  const auto end = ops[0].find(" path=[M", begin);
  return ops[0].substr(begin, end - begin);
}

const Bytes kRed = rgbt(0xFF, 0, 0);
const Bytes kGreen = rgbt(0, 0xFF, 0);
const Bytes kBlue = rgbt(0, 0, 0xFF);

TEST(Wpg2Brushes, ColourKindsPatternsAndGradients) {
  // clang-format off
  const struct {
    const char* name;
    std::initializer_list<std::pair<std::uint8_t, Bytes>> records;
    std::string brush;
  } cases[] = {
      {"default", {}, "solid(#ff000000)"},
      {"kind 0", {{WPG2::kBrushColor, cat({{0}, kRed})}}, "solid(#ffff0000)"},
      {"16-bit kind 0",
       {{WPG2::kWideBrushColor, cat({{0}, word(0x4000), word(0x5000), word(0x6000), word(0)})}},
       "solid(#ff405060)"},
      {"kind 1, three colours: first at the top, last at the bottom",
       {{WPG2::kBrushColor, cat({{1, 3, 0}, kRed, kGreen, kBlue})}},
       "linear(10 10 20 10 #ff0000ff #ffff0000 mode=1 wrap=0)"},
      {"16-bit kind 1",
       {{WPG2::kWideBrushColor,
         cat({{1, 2, 0}, word(0xFF00), word(0), word(0), word(0), word(0), word(0), word(0xFF00), word(0)})}},
       "linear(10 10 20 10 #ff0000ff #ffff0000 mode=1 wrap=0)"},
      {"kind 1, one colour steps back onto it", {{WPG2::kBrushColor, cat({{1, 1, 0}, kGreen})}},
       "linear(10 10 20 10 #ff00ff00 #ff00ff00 mode=1 wrap=0)"},
      {"kind 2 is a path gradient", {{WPG2::kBrushColor, cat({{2, 2, 0}, kRed, kBlue})}},
       "pathgradient(center=#ffff0000 at=(20 15) surround=[#ff0000ff]"},
      {"pattern 1", {{WPG2::kBrushPattern, word(1)}}, "hatch(12 #ff000000 #ffffffff)"},
      {"pattern 5 with colours",
       {{WPG2::kBrushColor, cat({{0}, kRed})}, {WPG2::kBrushBackColor, kBlue}, {WPG2::kBrushPattern, word(5)}},
       "hatch(4 #ffff0000 #ff0000ff)"},
      {"pattern 4 is solid", {{WPG2::kBrushPattern, word(4)}}, "solid(#ff000000)"},
      {"pattern 32 follows the kind", {{WPG2::kBrushPattern, word(32)}}, "solid(#ff000000)"},
      {"a gradient record clears the pattern",
       {{WPG2::kBrushPattern, word(5)}, {WPG2::kBrushColor, cat({{1, 2, 0}, kRed, kBlue})},
        {WPG2::kBrushGradient, {0, 0, 0, 0}}},
       "linear(10 10 20 10 #ff0000ff #ffff0000 mode=1 wrap=0)"},
      {"the 32-bit gradient record too",
       {{WPG2::kBrushPattern, word(9)}, {WPG2::kWideBrushGradient, {0, 0, 0, 0}}}, "solid(#ff000000)"},
      {"a pattern under a gradient brush: the gradient",
       {{WPG2::kBrushPattern, word(2)}, {WPG2::kBrushColor, cat({{1, 2, 0}, kRed, kBlue})}},
       "linear(10 10 20 10 #ff0000ff #ffff0000 mode=1 wrap=0)"},
      {"a pattern under a path gradient: the gradient",
       {{WPG2::kBrushColor, cat({{2, 2, 0}, kRed, kBlue})}, {WPG2::kBrushPattern, word(2)}},
       "pathgradient(center=#ffff0000 at=(20 15) surround=[#ff0000ff]"},
      {"the same pattern under a solid brush: the hatch",
       {{WPG2::kBrushColor, cat({{1, 2, 0}, kRed, kBlue})}, {WPG2::kBrushPattern, word(2)},
        {WPG2::kBrushColor, cat({{0}, kRed})}},
       "hatch(9 #ffff0000 #ffffffff)"},
      {"a gradient record's angle turns the gradient from vertical",
       {{WPG2::kBrushColor, cat({{1, 2, 0}, kRed, kBlue})}, {WPG2::kBrushGradient, {0, 0, 30, 0}}},
       "linear(10 10 20 10 #ff0000ff #ffff0000 angle=120 wrap=0)"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(brushOf(c.records), c.brush) << c.name;
}

TEST(Wpg2Brushes, HatchTable) {
  const std::pair<int, int> table[] = {
      {1, 12},  {2, 9},   {3, 7},   {5, 4},   {6, 5},   {7, 5},   {8, 0},   {9, 0},
      {10, 1},  {11, 1},  {12, 3},  {13, 3},  {14, 2},  {15, 2},  {16, 49}, {17, 50},
      {18, 39}, {19, 38}, {20, 36}, {21, 39}, {22, 45}, {23, 42}, {24, 40}, {25, 41},
      {26, 47}, {27, 41}, {28, 35}, {29, 44}, {30, 37}, {31, 47},
  };
  for (auto [pattern, style] : table)
    EXPECT_EQ(brushOf({{WPG2::kBrushPattern, word(static_cast<std::uint16_t>(pattern))}}),
              "hatch(" + std::to_string(style) + " #ff000000 #ffffffff)")
        << "pattern " << pattern;
}

// A brush gradient record: the angle (16.16, fraction first), a reference
// point and a flags byte; the 32-bit record widens the reference point.
Bytes gradient(std::int16_t degrees, std::uint16_t fraction = 0, bool wide = false) {
  Bytes b = cat({word(fraction), word(static_cast<std::uint16_t>(degrees))});
  wpgtest::zeros(b, wide ? 8 : 4);
  wpgtest::u8(b, 0x40);
  return b;
}

// A linear gradient shows its first colour at the top of the figure, turned
// counter-clockwise by the brush gradient record's angle.
TEST(Wpg2Brushes, LinearGradientTurnsByTheRecordsAngle) {
  struct Probe {
    int x, y;
    std::uint32_t color;
  };
  // clang-format off
  const struct {
    const char* name;
    std::uint8_t type;
    Bytes record;
    Probe first, last;
  } cases[] = {
      {"no gradient record: vertical", 0, {}, {50, 1, 0xFFFF0000}, {50, 98, 0xFF0000FF}},
      {"angle 0", WPG2::kBrushGradient, gradient(0), {50, 1, 0xFFFF0000}, {50, 98, 0xFF0000FF}},
      {"90: first colour on the left", WPG2::kBrushGradient, gradient(90), {1, 50, 0xFFFF0000},
       {98, 50, 0xFF0000FF}},
      {"180: upside down", WPG2::kBrushGradient, gradient(180), {50, 98, 0xFFFF0000},
       {50, 1, 0xFF0000FF}},
      {"-90: first colour on the right", WPG2::kBrushGradient, gradient(-90),
       {98, 50, 0xFFFF0000}, {1, 50, 0xFF0000FF}},
      {"45: corner to corner", WPG2::kBrushGradient, gradient(45), {1, 1, 0xFFFF0000},
       {98, 98, 0xFF0000FF}},
      {"89.5 in the 32-bit record", WPG2::kWideBrushGradient, gradient(89, 0x8000, true),
       {1, 50, 0xFFFF0000}, {98, 50, 0xFF0000FF}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    if (c.type != 0) p.rec(c.type, c.record);
    p.rec(WPG2::kBrushColor, cat({{1, 3, 0}, kRed, kGreen, kBlue}));
    p.rectangle(kFill, {0, 0}, {100, 100});
    auto run = load(p.bytes());
    const auto pixels = run->render(100, 100);
    ASSERT_EQ(pixels.size(), 10000u);
    for (const Probe& q : {c.first, c.last})
      EXPECT_TRUE(near(at(pixels, 100, q.x, q.y), q.color, 12))
          << q.x << "," << q.y << ": " << hex(at(pixels, 100, q.x, q.y));
  }
}

// The same turned gradient in PNG and in SVG (drawn by rsvg-convert): at
// each edge's midpoint the share of the second colour that the angle puts
// there, red the first colour and blue the second.
TEST(Wpg2Brushes, GradientAnglesAlikeInPngAndSvg) {
  const struct {
    std::int16_t degrees;
    double top, right, bottom, left;  // how far along from red to blue
  } cases[] = {
      {0, 0, 0.5, 1, 0.5},
      {45, 0.25, 0.75, 0.75, 0.25},
      {90, 0.5, 1, 0.5, 0},
      // Red towards the lower right, 40 degrees below the x axis.
      {230, 0.728, 0.228, 0.272, 0.772},
  };
  const auto mix = [](double t) {
    const auto blue = static_cast<std::uint32_t>(std::lround(255 * t));
    return 0xFF000000u | (255 - blue) << 16 | blue;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    Picture p;
    p.rec(WPG2::kBrushGradient, gradient(c.degrees));
    p.rec(WPG2::kBrushColor, cat({{1, 2, 0}, kRed, kBlue}));
    p.rectangle(kFill, {0, 0}, {100, 100});
    auto run = load(p.bytes());
    const std::string name = "gradient_angle_" + std::to_string(c.degrees);
    const std::vector<std::uint32_t> outputs[] = {run->render(100, 100),
                                                  run->renderSvg(100, 100, name)};
    for (const auto& pixels : outputs) {
      ASSERT_EQ(pixels.size(), 10000u);
      const struct {
        int x, y;
        double t;
      } probes[] = {{50, 1, c.top}, {98, 50, c.right}, {50, 98, c.bottom}, {1, 50, c.left}};
      for (const auto& q : probes)
        EXPECT_TRUE(near(at(pixels, 100, q.x, q.y), mix(q.t), 12))
            << (&pixels == &outputs[0] ? "PNG " : "SVG ") << q.x << "," << q.y << ": "
            << hex(at(pixels, 100, q.x, q.y)) << " for " << hex(mix(q.t));
    }
  }
}

TEST(Wpg2Brushes, PathGradientCentreAndEdge) {
  Picture p;
  p.rec(WPG2::kBrushColor, cat({{2, 2, 0}, kRed, kBlue}));
  p.rectangle(kFill, {0, 0}, {100, 100});
  auto run = load(p.bytes());
  const auto pixels = run->render(100, 100);
  ASSERT_EQ(pixels.size(), 10000u);
  EXPECT_TRUE(near(at(pixels, 100, 50, 50), 0xFFFF0000, 16)) << hex(at(pixels, 100, 50, 50));
  EXPECT_TRUE(near(at(pixels, 100, 1, 50), 0xFF0000FF, 40)) << hex(at(pixels, 100, 1, 50));
}

TEST(Wpg2Brushes, HatchShowsBothColours) {
  Picture p;
  p.rec(WPG2::kBrushColor, cat({{0}, kRed}));
  p.rec(WPG2::kBrushBackColor, kBlue);
  p.rec(WPG2::kBrushPattern, word(5));  // cross
  p.rectangle(kFill, {0, 0}, {100, 100});
  auto run = load(p.bytes());
  const auto pixels = run->render(100, 100);
  ASSERT_EQ(pixels.size(), 10000u);
  int red = 0, blue = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) {
      red += near(at(pixels, 100, x, y), 0xFFFF0000) ? 1 : 0;
      blue += near(at(pixels, 100, x, y), 0xFF0000FF) ? 1 : 0;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 200);
}

// Attributes persist across figures until a record changes them.
TEST(Wpg2Brushes, AttributesPersistAcrossFigures) {
  Picture p;
  p.rec(WPG2::kBrushColor, cat({{0}, kGreen}));
  p.rectangle(kFill, {0, 0}, {10, 10});
  p.rec(WPG2::kPenColor, kRed);
  p.rectangle(kFill | kFrame, {20, 20}, {30, 30});
  auto run = load(p.bytes());
  const auto fills = run->ops("fillPath");
  ASSERT_EQ(fills.size(), 2u);
  for (const auto& f : fills) EXPECT_NE(f.find("solid(#ff00ff00)"), std::string::npos) << f;
  const auto outlines = run->ops("drawPath");
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_NE(outlines[0].find("pen(#ffff0000"), std::string::npos);
}

}  // namespace

namespace {

// The page's brush records (class 3) set the page, never the brush figures
// are filled with, wherever they come.
TEST(Wpg2PageBrush, LeavesTheDrawingBrushAlone) {
  Picture p;
  p.brushColor(0xFF00FF00);
  p.file()
      .record(WPG2::kPageClass, WPG2::kBrushColor,
              cat({Bytes{1}, word(2), rgbt(255, 0, 0), rgbt(0, 0, 255)}))
      .record(WPG2::kPageClass, WPG2::kBrushGradient, cat({word(0), word(45), word(0), word(0)}))
      .record(WPG2::kPageClass, WPG2::kBrushPattern, word(5));
  p.rectangle(WPG2::kFlagFill, {10, 10}, {90, 90});
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  const WPG2::Attributes& a = run->wpg2().currentAttributes();
  EXPECT_EQ(a.gradientKind, 0u);
  EXPECT_EQ(a.brushColor, 0xFF00FF00u);
  EXPECT_EQ(a.gradientAngle, 0);
  EXPECT_EQ(a.brushPattern, 0u);
  // The drawing is the green square alone: the page is no part of it.
  EXPECT_EQ(run->at(50, 50), 0xFF00FF00u);
  for (const std::string& op : run->ops()) EXPECT_EQ(op.find("#ffff0000"), std::string::npos) << op;
}

}  // namespace
