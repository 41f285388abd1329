// SPDX-License-Identifier: MIT
// Version-1 figures, the matrix that places ellipses, and compound polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/filter/wpg1/wpg1_fixture.h"

namespace wpg1test {
namespace {

// The numbers of an operation's path=[...], in order (commands dropped).
std::vector<double> pathNumbers(const std::string& op) {
  std::vector<double> out;
  const std::size_t start = op.find("path=[");
  if (start == std::string::npos) return out;
  const std::size_t end = op.find(']', start);
  std::istringstream in(op.substr(start + 6, end - start - 6));
  std::string token;
  while (in >> token) {
    if (token == "M" || token == "L" || token == "C" || token == "Z") continue;
    out.push_back(std::stod(token));
  }
  return out;
}

std::string pathOf(const std::string& op) {
  const std::size_t start = op.find("path=[");
  return op.substr(start, op.find(']', start) - start + 1);
}

// True when a path goes through (500, 500), the centre of the test ellipses.
bool throughCentre(const std::string& path) {
  return path.find("M 500 500") != std::string::npos || path.find("L 500 500") != std::string::npos;
}

// Picture with a visible pen, so outlines show in the dump by colour.
Picture penned(std::uint16_t w = 1000, std::uint16_t h = 1000) {
  Picture p(w, h);
  p.line(1, 1, 2);
  return p;
}

TEST(Wpg1Figures, NudgeACoincidentFirstPointOffTheSecond) {
  struct Case {
    const char* what;
    std::uint8_t type;
    Bytes data;
    const char* call;
    const char* path;
  };
  const Case cases[] = {
      {"line of one point", W::kLine, words({100, 100, 100, 100}), "drawLine",
       "path=[M 100.001 100 L 100 100]"},
      {"polyline starting twice", W::kPolyline, pointList({{5, 5}, {5, 5}, {50, 5}}), "drawLines",
       "path=[M 5.001 5 L 5 5 L 50 5]"},
      {"polyline of one point", W::kPolyline, pointList({{5, 5}}), "drawLines", nullptr},
      {"points are signed", W::kPolyline,
       cat({words({2}), Bytes{0xFF, 0xFF, 0x0A, 0x00}, words({20, 30})}), "drawLines",
       "path=[M -1 10 L 20 30]"},
      {"line coordinates are unsigned", W::kLine,
       cat({Bytes{0xFF, 0xFF, 0x0A, 0x00}, words({20, 30})}), "drawLine",
       "path=[M 65535 10 L 20 30]"},
  };
  for (const Case& c : cases) {
    Loaded run(penned().rec(c.type, c.data).bytes());
    ASSERT_TRUE(run.ok) << c.what;
    const auto ops = run.ops(c.call);
    if (c.path == nullptr) {
      // A single point draws nothing the platform accepts, and is not changed.
      for (const std::string& op : ops) EXPECT_TRUE(hasAll(op, {"path=[M 5 5"})) << op;
      continue;
    }
    ASSERT_EQ(ops.size(), 1u) << c.what << "\n" << run.dump();
    EXPECT_TRUE(hasAll(ops[0], {c.path, "pen(#ff0000aa w=2"})) << c.what << ": " << ops[0];
  }
}

TEST(Wpg1Figures, DrawEachKindWithItsCalls) {
  struct Case {
    const char* what;
    std::uint8_t type;
    Bytes data;
    std::vector<std::string> calls;  // the operations recorded, in order
  };
  const Bytes three = pointList({{0, 0}, {40, 0}, {40, 40}});
  const Bytes bezier = pointList({{0, 0}, {10, 30}, {30, 30}, {40, 0}});
  const Case cases[] = {
      {"line", W::kLine, words({1, 2, 3, 4}), {"drawLine"}},
      {"polyline", W::kPolyline, three, {"drawLines"}},
      {"rectangle", W::kRectangle, words({1, 2, 3, 4}), {"fillRectangle", "drawRectangle"}},
      {"polygon", W::kPolygon, three, {"fillPath", "drawPath"}},
      {"curved polyline", W::kCurvedPolyline, cat({Bytes{9, 9, 9, 9}, bezier}), {"drawBeziers"}},
      {"curved polygon", W::kCurvedPolygon, bezier, {"fillPath", "drawPath"}},
      {"rounded rectangle", W::kRoundedRectangle, words({1, 2, 3, 4}), {}},
  };
  for (const Case& c : cases) {
    Loaded run(penned().rec(c.type, c.data).bytes());
    ASSERT_TRUE(run.ok) << c.what;
    std::vector<std::string> calls;
    for (const std::string& op : run.ops()) calls.push_back(op.substr(0, op.find(' ')));
    EXPECT_EQ(calls, c.calls) << c.what << "\n" << run.dump();
  }
}

TEST(Wpg1Figures, CurvesPassTheirPointsAsABezierChain) {
  Loaded run(penned()
                 .rec(W::kCurvedPolyline,
                      cat({Bytes{0, 0, 0, 0}, pointList({{0, 0}, {10, 30}, {30, 30}, {40, 0}})}))
                 .rec(W::kCurvedPolygon, pointList({{0, 0}, {10, 30}, {30, 30}, {40, 0}}))
                 .bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops("drawBeziers").size(), 1u);
  EXPECT_TRUE(hasAll(run.ops("drawBeziers")[0], {"path=[M 0 0 C 10 30 30 30 40 0]"}));
  // The curved polygon is filled as its curve stands, without a closing line.
  EXPECT_TRUE(hasAll(run.ops("fillPath")[0], {"path=[M 0 0 C 10 30 30 30 40 0]"}))
      << run.ops("fillPath")[0];
}

TEST(Wpg1Figures, RectanglesUseIntegerCornersAndSize) {
  Loaded run(penned().fill(1, 4).rectangle(10, 20, 30, 40).bytes());
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(hasAll(run.ops("fillRectangle")[0],
                     {"brush=solid(#ffaa0000)", "path=[M 10 20 L 40 20 L 40 60 L 10 60 Z]"}));
  EXPECT_TRUE(hasAll(run.ops("drawRectangle")[0],
                     {"pen(#ff0000aa w=2", "path=[M 10 20 L 40 20 L 40 60 L 10 60 Z]"}));
}

// The path of one ellipse record drawn at once, and its call.
struct EllipseCase {
  const char* what;
  int start, end, flags;
  const char* call;    // the operation holding the shape
  bool closed;         // the figure ends with Z
  bool throughCentre;  // a line to the centre (a pie)
};

TEST(Wpg1Ellipse, ChoosesFullPieChordOrArc) {
  const EllipseCase cases[] = {
      {"start equals end", 45, 45, 0, "fillPath", true, false},
      {"0 to 360", 0, 360, 1, "fillPath", true, false},
      {"pie", 0, 90, 1, "fillPath", true, true},
      {"pie wins over chord", 0, 90, 3, "fillPath", true, true},
      {"chord", 0, 90, 2, "fillPath", true, false},
      {"open arc", 0, 90, 0, "drawArc", false, false},
  };
  for (const EllipseCase& c : cases) {
    Loaded run(penned().ellipse(500, 500, 200, 100, c.start, c.end, c.flags).bytes());
    ASSERT_TRUE(run.ok) << c.what;
    const auto ops = run.ops(c.call);
    ASSERT_EQ(ops.size(), 1u) << c.what << "\n" << run.dump();
    const std::string path = pathOf(ops[0]);
    EXPECT_EQ(path.find(" Z]") != std::string::npos, c.closed) << c.what << ": " << path;
    EXPECT_EQ(throughCentre(path), c.throughCentre) << c.what << ": " << path;
    if (std::string(c.call) == "fillPath") {
      ASSERT_EQ(run.ops("drawPath").size(), 1u) << c.what;
      EXPECT_EQ(pathOf(run.ops("drawPath")[0]), path) << c.what;
    }
  }
}

TEST(Wpg1Ellipse, SweepsCounterClockwiseFromStartToEnd) {
  // Centre (500, 500), radius 100. The y flip makes the platform's clockwise
  // sweep counter-clockwise on the page; in file coordinates an angle a sits
  // at (500 + 100 cos a, 500 + 100 sin a).
  struct Case {
    int start, end;
    double endAngle;  // where the arc stops
  };
  const double kPi = std::acos(-1.0);
  for (const Case c : {Case{0, 90, 90}, Case{90, 0, 360}, Case{300, 30, 390}, Case{10, 370, 370},
                       Case{350, 10, 370}}) {
    Loaded run(penned().ellipse(500, 500, 100, 100, c.start, c.end, 0).bytes());
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.ops("drawArc").size(), 1u) << c.start << " " << c.end << "\n" << run.dump();
    const std::vector<double> n = pathNumbers(run.ops("drawArc")[0]);
    ASSERT_GE(n.size(), 4u);
    const double a0 = c.start * kPi / 180, a1 = c.endAngle * kPi / 180;
    EXPECT_NEAR(n[0], 500 + 100 * std::cos(a0), 0.01) << c.start << " " << c.end;
    EXPECT_NEAR(n[1], 500 + 100 * std::sin(a0), 0.01) << c.start << " " << c.end;
    EXPECT_NEAR(n[n.size() - 2], 500 + 100 * std::cos(a1), 0.01) << c.start << " " << c.end;
    EXPECT_NEAR(n[n.size() - 1], 500 + 100 * std::sin(a1), 0.01) << c.start << " " << c.end;
    // A whole turn when the sweep is 360: several curve segments.
    if (c.endAngle - c.start >= 360) {
      EXPECT_GE(n.size(), 2u + 6u * 4u);
    }
  }
}

// Ellipse centre (1000, 500), radii (100, 50), full: its path starts at the
// box's right middle and reaches the left middle.
std::string fullEllipseUnder(const Bytes& matrix) {
  Picture p = penned(4000, 2000);
  p.rec(W::kTransformationMatrix, matrix);
  p.ellipse(1000, 500, 100, 50, 0, 360, 0);
  Loaded run(p.bytes());
  EXPECT_TRUE(run.ok);
  const auto fills = run.ops("fillPath");
  return fills.empty() ? std::string() : fills[0];
}

TEST(Wpg1Matrix, PlacesEllipsesByItsAnnouncedFields) {
  struct Case {
    const char* what;
    Bytes matrix;
    double right, middle, left;  // box right x, middle y, left x
  };
  const Case cases[] = {
      {"identity", words({0}), 1100, 500, 900},
      // Scale m11 = 2, m22 = 1; offset dx = 10.5, dy = 0: box (1810.5, 450, 400, 100).
      {"scales and offsets",
       cat({words({0x0A, 0, 2, 0, 1}), words({0x8000}), Bytes{10, 0, 0, 0}, words({0}),
            Bytes{0, 0, 0, 0}}),
       2210.5, 500, 1810.5},
      // The skew moves the centre only: m21 = 1 adds cy to X; radii keep
      // the identity scales.
      {"skew", cat({words({0x04, 0, 1, 0, 0})}), 1600, 500, 1400},
      // Bit 4: a word is passed over, then both scale and skew are read.
      {"padded", cat({words({0x10, 0xEEEE, 0, 3, 0, 2, 0, 0, 0, 0})}), 3300, 1000, 2700},
      // Negative scales mirror the centre; radii stay positive.
      {"negative scale",
       cat({words({0x0A, 0, 0xFFFF, 0, 1}), words({0}), Bytes{0xD0, 0x07, 0, 0}, words({0}),
            Bytes{0, 0, 0, 0}}),
       1100, 500, 900},
  };
  for (const Case& c : cases) {
    const std::vector<double> n = pathNumbers(fullEllipseUnder(c.matrix));
    ASSERT_GE(n.size(), 8u) << c.what;
    EXPECT_DOUBLE_EQ(n[0], c.right) << c.what;
    EXPECT_DOUBLE_EQ(n[1], c.middle) << c.what;
    bool left = false;
    for (std::size_t i = 0; i + 1 < n.size(); i += 2)
      if (n[i] == c.left && n[i + 1] == c.middle) left = true;
    EXPECT_TRUE(left) << c.what << ": " << fullEllipseUnder(c.matrix);
  }
}

TEST(Wpg1Matrix, EachRecordStartsFromTheIdentityAndOnlyEllipsesUseIt) {
  Picture p = penned(4000, 2000);
  p.rec(W::kTransformationMatrix, cat({words({0x0A, 0, 2, 0, 2}), words({0}), Bytes{0, 1, 0, 0},
                                       words({0}), Bytes{0, 0, 0, 0}}));
  p.rec(W::kLine, words({10, 10, 20, 20}));
  p.rec(W::kTransformationMatrix, words({0}));
  p.ellipse(1000, 500, 100, 50, 0, 360, 0);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(hasAll(run.ops("drawLine")[0], {"path=[M 10 10 L 20 20]"}));
  const std::vector<double> n = pathNumbers(run.ops("fillPath")[0]);
  ASSERT_FALSE(n.empty());
  EXPECT_DOUBLE_EQ(n[0], 1100);
  EXPECT_DOUBLE_EQ(n[1], 500);
}

TEST(Wpg1Compound, PaintsItsFiguresOnceAsOnePathWithHoles) {
  const Bytes outer = pointList({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  const Bytes inner = pointList({{30, 30}, {70, 30}, {70, 70}, {30, 70}});
  Picture p(100, 100);
  p.line(1, 1, 2).fill(1, 4);
  p.compound(Picture::recordSize(outer) + Picture::recordSize(inner));
  p.rec(W::kPolygon, outer).rec(W::kPolygon, inner);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops().size(), 2u) << run.dump();
  EXPECT_TRUE(hasAll(run.ops()[0],
                     {"fillPath brush=solid(#ffaa0000)",
                      "path=[M 0 0 L 100 0 L 100 100 L 0 100 Z M 30 30 L 70 30 L 70 70 L 30 70 Z]",
                      "fill=alternate"}))
      << run.ops()[0];
  EXPECT_TRUE(hasAll(run.ops()[1], {"drawPath pen(#ff0000aa w=2"})) << run.ops()[1];
  // The inner square is a hole.
  EXPECT_LT(colorDistance(run.at(15, 50), 0xFFAA0000), 8);
  EXPECT_EQ(run.at(50, 50), 0xFFFFFFFFu);
}

TEST(Wpg1Compound, ClosesEveryCollectedFigure) {
  struct Case {
    const char* what;
    std::uint8_t type;
    Bytes data;
    const char* path;
  };
  const Case cases[] = {
      {"line", W::kLine, words({1, 2, 3, 4}), "path=[M 1 2 L 3 4 Z]"},
      {"polyline", W::kPolyline, pointList({{0, 0}, {5, 0}, {5, 5}}), "path=[M 0 0 L 5 0 L 5 5 Z]"},
      {"rectangle", W::kRectangle, words({1, 2, 3, 4}), "path=[M 1 2 L 4 2 L 4 6 L 1 6 Z]"},
      {"curved polyline", W::kCurvedPolyline,
       cat({Bytes{0, 0, 0, 0}, pointList({{0, 0}, {1, 3}, {3, 3}, {4, 0}})}),
       "path=[M 0 0 C 1 3 3 3 4 0 Z]"},
      {"curved polygon", W::kCurvedPolygon, pointList({{0, 0}, {1, 3}, {3, 3}, {4, 0}}),
       "path=[M 0 0 C 1 3 3 3 4 0 Z]"},
  };
  for (const Case& c : cases) {
    Picture p;
    p.compound(Picture::recordSize(c.data)).rec(c.type, c.data);
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok) << c.what;
    ASSERT_EQ(run.ops("fillPath").size(), 1u) << c.what << "\n" << run.dump();
    EXPECT_TRUE(hasAll(run.ops("fillPath")[0], {c.path}))
        << c.what << ": " << run.ops("fillPath")[0];
  }
}

TEST(Wpg1Compound, TurnsAnOpenArcIntoAChord) {
  const Bytes arc = words({500, 500, 100, 100, 0, 0, 90, 0});
  Picture p;
  p.compound(Picture::recordSize(arc)).rec(W::kEllipse, arc);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops("fillPath").size(), 1u) << run.dump();
  const std::string path = pathOf(run.ops("fillPath")[0]);
  EXPECT_FALSE(throughCentre(path)) << path;
  EXPECT_NE(path.find(" Z]"), std::string::npos) << path;
  EXPECT_TRUE(run.ops("drawArc").empty());
}

TEST(Wpg1Compound, DrawsTextAndBitmapsAtOnceBeneathIt) {
  const Bytes square = pointList({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  const Bytes text = cat({words({1, 10, 10}), Bytes{'x'}});
  Picture p;
  p.compound(Picture::recordSize(text) + Picture::recordSize(square));
  p.rec(W::kGraphicsText, text).rec(W::kPolygon, square);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops().size(), 3u) << run.dump();
  EXPECT_EQ(run.ops()[0].rfind("drawString", 0), 0u) << run.ops()[0];
  EXPECT_EQ(run.ops()[1].rfind("fillPath", 0), 0u);
}

TEST(Wpg1Compound, AnExtentEndingInsideItsOwnRecordFinishesAtOnce) {
  Picture p;
  Bytes extent;
  wpgtest::u32(extent, 2);  // ends before the field itself does
  p.rec(W::kCompoundPolygon, extent);
  p.polygon({{0, 0}, {50, 0}, {50, 50}});
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  // The empty path paints nothing; the polygon after it is drawn at once,
  // as a figure of its own.
  ASSERT_EQ(run.ops("fillPath").size(), 1u) << run.dump();
  EXPECT_TRUE(hasAll(run.ops("fillPath")[0], {"path=[M 0 0 L 50 0 L 50 50 Z]"}));
}

TEST(Wpg1Compound, LeftOpenAtTheEndIsNeverPainted) {
  Picture p;
  p.compound(1000).polygon({{0, 0}, {50, 0}, {50, 50}});
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(run.ops().empty()) << run.dump();
}

TEST(Wpg1Compound, CurvedPolylinesLeaveTheAttributesPending) {
  // Only a CurvedPolyline inside: after the compound is painted the flags
  // are still set, so the next fill record goes to the saved attributes and
  // the polygon after it stays black.
  const Bytes curve = cat({Bytes{0, 0, 0, 0}, pointList({{0, 0}, {1, 3}, {3, 3}, {4, 0}})});
  Picture p;
  p.compound(Picture::recordSize(curve)).rec(W::kCurvedPolyline, curve);
  p.fill(1, 4).polygon({{0, 0}, {50, 0}, {50, 50}});
  p.fill(1, 2).polygon({{0, 0}, {50, 0}, {50, 50}});
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  const auto fills = run.ops("fillPath");
  ASSERT_EQ(fills.size(), 3u) << run.dump();
  EXPECT_TRUE(hasAll(fills[1], {"brush=solid(#ff000000)"})) << fills[1];
  EXPECT_TRUE(hasAll(fills[2], {"brush=solid(#ff00aa00)"})) << fills[2];
}

TEST(Wpg1Compound, ANewCompoundDiscardsAnUnfinishedOne) {
  Picture p;
  Bytes longExtent;
  wpgtest::u32(longExtent, 4 + 8 + 10000);
  p.rec(W::kCompoundPolygon, longExtent);
  p.polygon({{0, 0}, {9, 0}, {9, 9}});
  const Bytes square = pointList({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  p.compound(Picture::recordSize(square)).rec(W::kPolygon, square);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops("fillPath").size(), 1u) << run.dump();
  EXPECT_TRUE(hasAll(run.ops("fillPath")[0], {"path=[M 0 0 L 50 0 L 50 50 L 0 50 Z]"}));
}

}  // namespace
}  // namespace wpg1test
