// SPDX-License-Identifier: MIT
// Object attribute blocks, transforms and the five figure records of
// version-2 pictures, checked through the operations they record and, where
// the look matters, the pixels they draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;
using glib::ObjectTransform;
using glib::WPG2;

using wpgtest::dword;
using wpgtest::word;

// The path text of the only operation of the given call.
std::string pathOf(Loaded& run, const std::string& call) {
  const auto ops = run.ops(call);
  if (ops.size() != 1) return "operations: " + std::to_string(ops.size());
  const auto begin = ops[0].find("path=[");
  return ops[0].substr(begin, ops[0].find(']', begin) - begin + 1);
}

const std::string kBox10x10to30x20 = "path=[M 10 10 L 30 10 L 30 20 L 10 20 Z]";

// ---- attribute blocks

// Every optional field of the block: a rectangle after it lands where its
// corners say only if exactly the right number of bytes was consumed.
TEST(Wpg2Attributes, OptionalFieldsAreConsumed) {
  const Bytes identityScale = cat({word(0), word(1), word(0), word(1)});
  const Bytes noSkew = cat({word(0), word(0), word(0), word(0)});
  const Bytes noTranslation = cat({word(0), dword(0), word(0), dword(0)});
  const struct {
    const char* name;
    Bytes block;
  } cases[] = {
      {"flags alone", word(0x2000)},
      {"unused word", cat({word(0x2080), word(0xFFFF)})},
      {"short identifier", cat({word(0x2020), word(0x7FFF)})},
      {"long identifier", cat({word(0x20A0), word(0x1234), word(0x8001), word(0x5678)})},
      {"rotation brings scale and skew",
       cat({word(0x2012), word(0x8000), word(45), identityScale, noSkew, noTranslation})},
      {"scale", cat({word(0x2008), identityScale})},
      {"skew", cat({word(0x2004), noSkew})},
      {"scale and skew", cat({word(0x200C), identityScale, noSkew})},
      {"translation", cat({word(0x2002), noTranslation})},
      {"four unused words", cat({word(0x2001), word(1), word(2), word(3), word(4)})},
      {"everything",
       cat({word(0x20BF), word(0), word(0x8000), word(0), word(0), word(0), identityScale, noSkew,
            noTranslation, word(9), word(9), word(9), word(9)})},
  };
  for (const auto& c : cases) {
    Picture p;
    p.rec(WPG2::kRectangle, cat({c.block, points({{10, 10}, {30, 20}})}));
    auto run = load(p.bytes());
    ASSERT_TRUE(run->ok) << c.name;
    EXPECT_EQ(pathOf(*run, "fillPath"), kBox10x10to30x20) << c.name;
  }
}

TEST(Wpg2Attributes, TransformPoint) {
  // clang-format off
  const struct {
    const char* name;
    ObjectTransform t;
    float x, y, expectedX, expectedY;
  } cases[] = {
      {"identity", {}, 3, 4, 3, 4},
      {"scale 2 and 0.5", {{0, 2}, {0x8000, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 3, 4, 6, 2},
      {"translation with a fraction", {{0, 1}, {0, 1}, {0, 0}, {0, 0}, {0x8000, 10}, {0x4000, -3}}, 0, 0, 10.5f, -2.75f},
      {"negative whole with a fraction", {{0x8000, -1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 4, 1, -2, 1},
      {"skew", {{0, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 0}, {0, 0}}, 3, 4, 3 + 4, 6 + 4},
  };
  // clang-format on
  for (const auto& c : cases) {
    float x = c.x, y = c.y;
    WPG2::transformPoint(x, y, c.t);
    EXPECT_FLOAT_EQ(x, c.expectedX) << c.name;
    EXPECT_FLOAT_EQ(y, c.expectedY) << c.name;
  }
}

TEST(Wpg2Attributes, TransformsPlaceTheFigure) {
  const struct {
    const char* name;
    Bytes block;
    std::string path;
  } cases[] = {
      {"scale by 2", cat({word(0x2008), word(0), word(2), word(0), word(2)}),
       "path=[M 20 20 L 60 20 L 60 40 L 20 40 Z]"},
      {"translation of 10.5 and -5",
       cat({word(0x2002), word(0x8000), dword(10), word(0), dword(static_cast<std::uint32_t>(-5))}),
       "path=[M 20.5 5 L 40.5 5 L 40.5 15 L 20.5 15 Z]"},
      // Two negative scales turn the figure half round.
      {"both scales negative", cat({word(0x2008), word(0), word(0xFFFF), word(0), word(0xFFFF)}),
       "path=[M -30 -20 L -10 -20 L -10 -10 L -30 -10 Z]"},
      // -1 + 0.5 in both, moved back into the picture: a half turn at half size.
      {"negative scales with fractions and a translation",
       cat({word(0x200A), word(0x8000), word(0xFFFF), word(0x8000), word(0xFFFF), word(0),
            dword(100), word(0), dword(100)}),
       "path=[M 85 90 L 95 90 L 95 95 L 85 95 Z]"},
      {"one scale negative mirrors", cat({word(0x2008), word(0), word(0xFFFF), word(0), word(1)}),
       "path=[M -30 10 L -10 10 L -10 20 L -30 20 Z]"},
  };
  for (const auto& c : cases) {
    Picture p;
    p.rec(WPG2::kRectangle, cat({c.block, points({{10, 10}, {30, 20}})}));
    auto run = load(p.bytes());
    EXPECT_EQ(pathOf(*run, "fillPath"), c.path) << c.name;
  }
}

// The transform belongs to the record that carried it.
TEST(Wpg2Attributes, TransformLastsOneObject) {
  Picture p;
  p.rec(WPG2::kRectangle,
        cat({word(0x2008), word(0), word(2), word(0), word(2), points({{10, 10}, {30, 20}})}));
  p.rectangle(kFill, {10, 10}, {30, 20});
  auto run = load(p.bytes());
  const auto fills = run->ops("fillPath");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_NE(fills[1].find(kBox10x10to30x20), std::string::npos) << fills[1];
}

// Fill comes before outline; without either flag nothing is read or drawn.
TEST(Wpg2Attributes, FillAndFrameFlags) {
  const struct {
    std::uint16_t flags;
    std::vector<std::string> calls;
  } cases[] = {
      {0x0000, {}},
      {0x4000, {}},
      {0x2000, {"fillPath"}},
      {0x8000, {"drawPath"}},
      {0xA000, {"fillPath", "drawPath"}},
  };
  for (const auto& c : cases) {
    for (std::uint8_t type : {WPG2::kRectangle, WPG2::kPolyline, WPG2::kPolyspline}) {
      Picture p;
      if (type == WPG2::kRectangle)
        p.rectangle(c.flags, {10, 10}, {30, 20});
      else
        p.rec(type, cat({word(c.flags), word(3), points({{10, 10}, {30, 20}, {50, 10}})}));
      auto run = load(p.bytes());
      std::vector<std::string> calls;
      for (const auto& op : run->ops()) calls.push_back(op.substr(0, op.find(' ')));
      EXPECT_EQ(calls, c.calls) << "type " << int{type} << " flags " << c.flags;
    }
  }
}

// ---- polylines and splines

TEST(Wpg2Figures, Polylines) {
  const struct {
    const char* name;
    std::uint16_t flags;
    Bytes pts;
    const char* call;
    std::string path;
  } cases[] = {
      {"open", kFrame, points({{10, 10}, {20, 30}, {30, 10}}), "drawPath",
       "path=[M 10 10 L 20 30 L 30 10]"},
      {"closed", kFrame | kClosed, points({{10, 10}, {20, 30}, {30, 10}}), "drawPath",
       "path=[M 10 10 L 20 30 L 30 10 L 10 10]"},
      {"filled is closed too", kFill, points({{10, 10}, {20, 30}, {30, 10}}), "fillPath",
       "path=[M 10 10 L 20 30 L 30 10 L 10 10]"},
      {"first two points equal", kFrame, points({{5, 5}, {5, 5}, {30, 10}}), "drawPath",
       "path=[M 5.001 5 L 5 5 L 30 10]"},
  };
  for (const auto& c : cases) {
    Picture p;
    p.rec(WPG2::kPolyline, cat({word(c.flags), word(3), c.pts}));
    auto run = load(p.bytes());
    EXPECT_EQ(pathOf(*run, c.call), c.path) << c.name;
  }
}

TEST(Wpg2Figures, PolysplineIsACurveThroughThePoints) {
  Picture p;
  p.rec(WPG2::kPolyspline, cat({word(kFrame), word(3), points({{10, 10}, {20, 30}, {30, 10}})}));
  auto run = load(p.bytes());
  const std::string path = pathOf(*run, "drawPath");
  EXPECT_EQ(path.rfind("path=[M 10 10 C ", 0), 0u) << path;
  EXPECT_NE(path.find(" 20 30 C "), std::string::npos) << path;
  EXPECT_EQ(path.substr(path.size() - 7), " 30 10]") << path;
}

TEST(Wpg2Figures, PointCountsBeyondTheRecordDrawWhatWasRead) {
  Picture p;
  p.rec(WPG2::kPolyline, cat({word(kFrame), word(0xFFFF), points({{10, 10}, {20, 20}})}));
  p.penWidth(4);  // the next record is found all the same
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 4u);
  EXPECT_EQ(run->ops("drawPath").size(), 1u);
}

TEST(Wpg2Figures, PolylineOfNoPoints) {
  Picture p;
  p.rec(WPG2::kPolyline, cat({word(kFill | kFrame), word(0)}));
  p.penWidth(4);
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 4u);
}

// ---- polycurves

// Nodes come as (incoming control, node, outgoing control).
Bytes twoNodes() { return points({{0, 0}, {10, 10}, {20, 10}, {30, 0}, {40, 40}, {50, 50}}); }

TEST(Wpg2Figures, Polycurves) {
  // clang-format off
  const struct {
    const char* name;
    std::uint16_t flags;
    std::vector<std::string> calls;
    std::string path;  // of the last operation
  } cases[] = {
      {"open outline", kFrame, {"drawBeziers"}, "path=[M 10 10 C 20 10 30 0 40 40]"},
      {"open filled", kFill | kFrame, {"fillPath", "drawPath"}, "path=[M 10 10 C 20 10 30 0 40 40]"},
      {"closed outline", kFrame | kClosed, {"drawBeziers"},
       "path=[M 10 10 C 20 10 30 0 40 40 C 50 50 0 0 10 10]"},
      {"closed filled", kFill | kClosed | kFrame, {"fillPath", "drawBeziers"},
       "path=[M 10 10 C 20 10 30 0 40 40 C 50 50 0 0 10 10]"},
  };
  // clang-format on
  for (const auto& c : cases) {
    Picture p;
    p.rec(WPG2::kPolycurve, cat({word(c.flags), word(2), twoNodes()}));
    auto run = load(p.bytes());
    const auto ops = run->ops();
    std::vector<std::string> calls;
    for (const auto& op : ops) calls.push_back(op.substr(0, op.find(' ')));
    EXPECT_EQ(calls, c.calls) << c.name;
    if (ops.empty()) continue;
    const auto begin = ops.back().find("path=[");
    EXPECT_EQ(ops.back().substr(begin, ops.back().find(']', begin) - begin + 1), c.path) << c.name;
  }
}

TEST(Wpg2Figures, PolycurveOfNoNodesDrawsNothing) {
  for (std::uint16_t flags : {kFrame, std::uint16_t(kFill | kClosed | kFrame)}) {
    Picture p;
    p.rec(WPG2::kPolycurve, cat({word(flags), word(0)}));
    p.penWidth(6);
    auto run = load(p.bytes());
    ASSERT_TRUE(run->ok);
    EXPECT_TRUE(run->ops().empty());
    EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 6u);
  }
}

// ---- rectangles

TEST(Wpg2Figures, RectangleFromEitherCorner) {
  for (auto [a, b] :
       {std::pair<Point, Point>{{10, 10}, {30, 20}}, {{30, 20}, {10, 10}}, {{10, 20}, {30, 10}}}) {
    Picture p;
    p.rectangle(kFill, a, b);
    auto run = load(p.bytes());
    EXPECT_EQ(pathOf(*run, "fillPath"), kBox10x10to30x20);
  }
}

// Two words after the corners round them: an x and a y radius, scaled with
// the object, no more than half the side.
TEST(Wpg2Figures, RectangleWithCornerRadii) {
  const struct {
    const char* name;
    Bytes block;  // the attribute block
    int rx, ry;
    bool cornerFilled;  // the pixel just inside each corner
  } cases[] = {
      {"radii 10 and 6", flagsOnly(kFill), 10, 6, false},
      {"radii 0: square", flagsOnly(kFill), 0, 0, true},
      {"radii beyond the sides: a half round each end", flagsOnly(kFill), 500, 500, false},
      // Scale 0.5 in x: the rectangle (20, 20)-(80, 60) becomes (10, 20)-(40, 60).
      {"scaled with the object",
       cat({word(kFill | 0x0008), word(0x8000), word(0), word(0), word(1)}), 20, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    p.background(0xFFFFFFFF, 0, 0, 100, 100);
    p.brushColor(0xFFC00000);
    const bool scaled = c.block.size() > 2;
    p.rec(WPG2::kRectangle, cat({c.block, points({{scaled ? 20 : 10, 20}, {scaled ? 80 : 40, 60}}),
                                 points({{c.rx, c.ry}})}));
    auto run = load(p.bytes());
    EXPECT_EQ(run->ops("fillPath").back().find(" C ") != std::string::npos, !c.cornerFilled);
    const auto pixels = run->render(100, 100);
    ASSERT_EQ(pixels.size(), 10000u);
    // The page's y runs down: the rectangle covers rows 40 to 80, columns 10 to 40.
    for (auto [x, y] : {Point{11, 41}, Point{38, 41}, Point{11, 78}, Point{38, 78}})
      EXPECT_EQ(near(at(pixels, 100, x, y), 0xFFC00000), c.cornerFilled)
          << x << "," << y << " " << hex(at(pixels, 100, x, y));
    for (auto [x, y] : {Point{25, 60}, Point{25, 41}, Point{11, 60}})
      EXPECT_TRUE(near(at(pixels, 100, x, y), 0xFFC00000))
          << x << "," << y << " " << hex(at(pixels, 100, x, y));
  }
  // A radius of 10 by 6 meets the edges 10 and 6 units from the corner.
  Picture p;
  p.background(0xFFFFFFFF, 0, 0, 100, 100);
  p.brushColor(0xFFC00000);
  p.rec(WPG2::kRectangle, cat({flagsOnly(kFill), points({{10, 20}, {40, 60}, {10, 6}})}));
  auto run = load(p.bytes());
  const auto pixels = run->render(100, 100);
  EXPECT_TRUE(near(at(pixels, 100, 21, 41), 0xFFC00000)) << hex(at(pixels, 100, 21, 41));
  EXPECT_TRUE(near(at(pixels, 100, 11, 47), 0xFFC00000)) << hex(at(pixels, 100, 11, 47));
}

TEST(Wpg2Figures, FiguresInThirtyTwoBitPrecision) {
  wpgtest::Wpg2File f(wpgtest::prefix(2, 0));
  f.start(1200, 1200, 0, 0, 100, 100, 1);
  f.record(kDraw, WPG2::kRectangle,
           cat({word(kFill), word(0xFFFF), word(10), word(0x8000), word(10), word(0), word(30),
                word(0), word(20)}));
  // Arc radii are unsigned, under the same rule: centre (100, 100), radii 50 and 20.
  f.record(kDraw, WPG2::kArc,
           cat({word(kFrame | kClosed), word(0), word(100), word(0), word(100), word(0xFFFF),
                word(50), word(0), word(20), word(0), word(0), word(0), word(0), word(0), word(0),
                word(0), word(0)}));
  f.end();
  auto run = load(f.bytes());
  EXPECT_EQ(pathOf(*run, "fillPath"), kBox10x10to30x20);
  const std::string ellipse = pathOf(*run, "drawPath");
  EXPECT_EQ(ellipse.rfind("path=[M 150 100 C ", 0), 0u) << ellipse;
}

TEST(Wpg2Arcs, RadiiAreUnsigned) {
  Picture p;
  p.rec(WPG2::kArc, cat({word(kFrame | kClosed), points({{0, 0}}), word(40000), word(100),
                         points({{0, 0}, {0, 0}})}));
  auto run = load(p.bytes());
  const std::string path = pathOf(*run, "drawPath");
  EXPECT_EQ(path.rfind("path=[M 40000 0 C ", 0), 0u) << path;
}

// ---- arcs

Bytes arc(std::uint16_t flags, int cx, int cy, int rx, int ry, int sx, int sy, int ex, int ey) {
  return cat({word(flags), points({{cx, cy}, {rx, ry}, {sx, sy}, {ex, ey}})});
}

TEST(Wpg2Arcs, ClosedFullEllipse) {
  const struct {
    const char* name;
    Bytes data;
    std::string start;   // how the path begins: the ellipse's rightmost point
    std::string extent;  // its top and bottom
  } cases[] = {
      {"box 50 80 100 40", arc(0xC000, 100, 100, 50, 20, 0, 0, 0, 0), "path=[M 150 100 C ",
       " 100 120 C "},
      {"negative centre", arc(0xC000, -100, 100, 50, 20, 7, 7, 7, 7), "path=[M -50 100 C ",
       " -100 120 C "},
      {"scaled by 2",
       cat({word(0xC008), word(0), word(2), word(0), word(2),
            points({{100, 100}, {50, 20}, {0, 0}, {0, 0}})}),
       "path=[M 300 200 C ", " 200 240 C "},
  };
  for (const auto& c : cases) {
    Picture p;
    p.rec(WPG2::kArc, c.data);
    auto run = load(p.bytes());
    const std::string path = pathOf(*run, "drawPath");
    EXPECT_EQ(path.rfind(c.start, 0), 0u) << c.name << ": " << path;
    EXPECT_NE(path.find(c.extent), std::string::npos) << c.name << ": " << path;
    EXPECT_EQ(path.substr(path.size() - 3), " Z]") << c.name;
  }
}

// A rotating transform keeps the axes upright; the size follows the mapped ends.
TEST(Wpg2Arcs, RotationKeepsTheEllipseAxisAligned) {
  // A quarter turn: new x = -y, new y = x.
  Picture p;
  p.rec(WPG2::kArc,
        cat({word(0x200C | kClosed), word(0), word(0), word(0), word(0), word(0), word(0xFFFF),
             word(0), word(1), points({{100, 0}, {50, 20}, {0, 0}, {0, 0}})}));
  auto run = load(p.bytes());
  const std::string path = pathOf(*run, "fillPath");
  // Centre (0, 100), radii 50 and 20 along the picture's axes.
  EXPECT_EQ(path.rfind("path=[M 50 100 C ", 0), 0u) << path;
  EXPECT_NE(path.find(" 120 C -27.614237 120 -50 111.04569 -50 100 C "), std::string::npos) << path;
}

TEST(Wpg2Arcs, PieSliceIsClosedThroughTheCentre) {
  Picture p;
  p.rec(WPG2::kArc, arc(kFill | kClosed | kFrame, 100, 100, 50, 20, 50, 0, 0, 20));
  auto run = load(p.bytes());
  EXPECT_EQ(pathOf(*run, "fillPath"),
            "path=[M 100 100 L 150 100 C 150 111.04569 127.614235 120 100 120 Z]");
  EXPECT_EQ(run->ops("drawPath").size(), 1u);
}

TEST(Wpg2Arcs, OpenArcIsOutlinedOnly) {
  Picture p;
  p.rec(WPG2::kArc, arc(kFill | kFrame, 100, 100, 50, 20, 50, 0, 0, 20));
  auto run = load(p.bytes());
  EXPECT_TRUE(run->ops("fillPath").empty());
  EXPECT_EQ(pathOf(*run, "drawPath"), "path=[M 150 100 C 150 111.04569 127.614235 120 100 120]");
}

// A quarter arc from 0 to 90 degrees runs counter-clockwise in the upright
// picture (through its upper right); flag 0x0800 runs the other way round,
// and a mirroring transform mirrors the arc with the figure.
TEST(Wpg2Arcs, DirectionOfOpenArcs) {
  const Bytes mirrorX =
      cat({word(0), word(0xFFFF), word(0), word(1), word(0), dword(100), word(0), dword(0)});
  const struct {
    const char* name;
    Bytes block;
    bool upperRight, lowerLeft, upperLeft;
  } cases[] = {
      {"counter-clockwise", word(kFrame), true, false, false},
      {"clockwise", word(kFrame | WPG2::kFlagClockwise), false, true, true},
      {"mirrored", cat({word(kFrame | 0x000A), mirrorX}), false, false, true},
      {"mirrored clockwise", cat({word(kFrame | WPG2::kFlagClockwise | 0x000A), mirrorX}), true,
       true, false},
  };
  for (const auto& c : cases) {
    Picture p;
    p.background(0xFFFFFFFF, 0, 0, 100, 100);
    p.penWidth(6);
    p.rec(WPG2::kArc, cat({c.block, points({{50, 50}, {40, 40}, {40, 0}, {0, 40}})}));
    auto run = load(p.bytes());
    const auto pixels = run->render(100, 100);
    ASSERT_EQ(pixels.size(), 10000u);
    // 45 degrees on the circle: (78, 22) upper right, (22, 78) lower left, (22, 22) upper left.
    EXPECT_EQ(near(at(pixels, 100, 78, 22), 0xFF000000, 60), c.upperRight) << c.name;
    EXPECT_EQ(near(at(pixels, 100, 22, 78), 0xFF000000, 60), c.lowerLeft) << c.name;
    EXPECT_EQ(near(at(pixels, 100, 22, 22), 0xFF000000, 60), c.upperLeft) << c.name;
  }
}

TEST(Wpg2Arcs, OpenArcWithEqualEndsIsAWholeOutline) {
  Picture p;
  p.rec(WPG2::kArc, arc(kFrame, 100, 100, 50, 20, 0, 0, 0, 0));
  auto run = load(p.bytes());
  const std::string path = pathOf(*run, "drawPath");
  EXPECT_EQ(path.rfind("path=[M 150 100 C ", 0), 0u) << path;
  EXPECT_NE(path.find(" 50 100 C "), std::string::npos) << path;
}

// Rendered figures keep their colours and places.
TEST(Wpg2Figures, RenderedFiguresLandWhereTheFileSays) {
  Picture p;
  p.background(0xFFFFFFFF, 0, 0, 100, 100);
  p.brushColor(0xFF00C000);
  p.rec(WPG2::kArc, arc(kFill | kClosed, 25, 75, 15, 15, 0, 0, 0, 0));  // upper left
  p.brushColor(0xFFC00000);
  p.rectangle(kFill, {60, 10}, {90, 40});  // lower right
  p.brushColor(0xFF0000C0);
  // clang-format off
  p.rec(WPG2::kPolycurve, cat({word(kFill | kClosed), word(3),
                               points({{60, 60}, {60, 60}, {60, 60}, {90, 60}, {90, 60}, {90, 60},
                                       {75, 90}, {75, 90}, {75, 90}})}));  // upper right triangle
  // clang-format on
  auto run = load(p.bytes());
  const auto pixels = run->render(100, 100);
  ASSERT_EQ(pixels.size(), 10000u);
  EXPECT_TRUE(near(at(pixels, 100, 25, 25), 0xFF00C000)) << hex(at(pixels, 100, 25, 25));
  EXPECT_TRUE(near(at(pixels, 100, 75, 75), 0xFFC00000)) << hex(at(pixels, 100, 75, 75));
  EXPECT_TRUE(near(at(pixels, 100, 75, 30), 0xFF0000C0)) << hex(at(pixels, 100, 75, 30));
  EXPECT_TRUE(near(at(pixels, 100, 25, 75), 0xFFFFFFFF)) << hex(at(pixels, 100, 25, 75));
}

}  // namespace
