// SPDX-License-Identifier: MIT
// Paths and rectangles replayed into a writer's path builder.
#include "platform/graphics/path_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::graphics;

// Writes each segment as a letter and its whole-number points.
struct Segments {
  std::string out;
  void point(double x, double y) {
    out += ' ' + std::to_string(int(x)) + ',' + std::to_string(int(y));
  }
  void moveTo(double x, double y) { out += " M", point(x, y); }
  void lineTo(double x, double y) { out += " L", point(x, y); }
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    out += " C", point(x1, y1), point(x2, y2), point(x3, y3);
  }
  void close() { out += " Z"; }
};

struct Case {
  const char* what;
  std::vector<GpPointF> points;
  std::vector<std::uint8_t> types;
  const char* expected;
};

TEST(PathSegments, ReplaysFiguresAsCairoDrawsThem) {
  constexpr std::uint8_t S = kPointStart, L = kPointLine, B = kPointBezier, Z = kPointCloseFigure;
  const Case cases[] = {
      {"an open figure", {{0, 0}, {4, 0}, {4, 2}}, {S, L, L}, " M 0,0 L 4,0 L 4,2"},
      {"a closed one, then another",
       {{0, 0}, {4, 0}, {4, 2}, {8, 8}, {9, 9}},
       {S, L, L | Z, S, L},
       " M 0,0 L 4,0 L 4,2 Z M 8,8 L 9,9"},
      {"a curve", {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {S, B, B, B | Z}, " M 0,0 C 1,2 3,2 4,0 Z"},
      {"a curve short of points", {{0, 0}, {1, 2}, {3, 2}}, {S, B, B}, " M 0,0 L 1,2 L 3,2"},
      {"a figure with no start point", {{1, 1}, {5, 1}}, {L, L}, " M 1,1 L 5,1"},
      {"more points than types", {{0, 0}, {4, 0}, {9, 9}}, {S, L}, " M 0,0 L 4,0"},
  };
  const Affine doubled{2, 0, 0, 2, 0, 0};
  for (const Case& c : cases) {
    const PathView path{c.points, c.types, FillModeAlternate};
    Segments plain;
    walkPath(path, Affine{}, plain);
    EXPECT_EQ(plain.out, c.expected) << c.what;
    // Through a transform every point is mapped, the segments the same.
    Segments mapped, expectedMapped;
    walkPath(path, doubled, mapped);
    std::vector<GpPointF> twice;
    for (const GpPointF& p : c.points) twice.push_back({p.X * 2, p.Y * 2});
    walkPath(PathView{twice, c.types, FillModeAlternate}, Affine{}, expectedMapped);
    EXPECT_EQ(mapped.out, expectedMapped.out) << c.what;
  }
}

TEST(PathSegments, ARectangleIsAClosedPolygonOfItsMappedCorners) {
  Segments s;
  walkRect(GpRectF{1, 2, 3, 4}, Affine{0, 1, -1, 0, 10, 0}, s);  // a quarter turn
  EXPECT_EQ(s.out, " M 8,1 L 8,4 L 4,4 L 4,1 Z");
}

}  // namespace
