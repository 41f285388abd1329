// SPDX-License-Identifier: MIT
// Compound polygons: members collected into one path, painted once with the
// attributes in force when the compound opened.
#include <gtest/gtest.h>

#include <string>

#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;

constexpr std::uint8_t kCompound = glib::WPG2::kCompoundPolygon;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

int closedFigures(const std::string& op) {
  int n = 0;
  for (std::size_t i = op.find(" Z"); i != std::string::npos; i = op.find(" Z", i + 1)) ++n;
  return n;
}

bool starts(const std::string& op, const std::string& call) { return op.rfind(call + " ", 0) == 0; }
bool has(const std::string& op, const std::string& part) {
  return op.find(part) != std::string::npos;
}

// A 100 x 100 picture (file y up), red pen, green brush.
Picture redAndGreen() {
  Picture p;
  p.penColor(0xFFFF0000).brushColor(0xFF00FF00);
  return p;
}

TEST(CompoundPolygon, MembersArePaintedOnceAsOnePathWithTheOpeningAttributes) {
  Picture f = redAndGreen();
  f.rec(kCompound, flagsOnly(kFrame | kFill | kClosed), 4);
  // Attribute records among the members apply only after the compound.
  f.penColor(0xFF0000FF).brushColor(0xFFFFFF00);
  f.polyline(0, {{10, 10}, {40, 10}, {25, 40}});  // a member's own flags do not count
  f.rectangle(kFrame, {50, 50}, {90, 90});
  f.polyline(kFrame, {{0, 0}, {100, 100}});  // after the compound
  auto l = load(f.bytes());
  ASSERT_TRUE(l->ok);
  const auto ops = l->ops();

  ASSERT_EQ(ops.size(), 3u);
  EXPECT_TRUE(starts(ops[0], "fillPath")) << ops[0];
  EXPECT_TRUE(has(ops[0], "solid(#ff00ff00)")) << ops[0];
  EXPECT_EQ(closedFigures(ops[0]), 2) << ops[0];
  EXPECT_TRUE(starts(ops[1], "drawPath")) << ops[1];
  EXPECT_TRUE(has(ops[1], "pen(#ffff0000")) << ops[1];
  EXPECT_EQ(closedFigures(ops[1]), 2) << ops[1];
  // The members' colours are in force once the compound is done.
  EXPECT_TRUE(starts(ops[2], "drawPath")) << ops[2];
  EXPECT_TRUE(has(ops[2], "pen(#ff0000ff")) << ops[2];
}

// A compound whose closed flag is clear keeps its members' figures open:
// filled as if closed, outlined without the closing lines.
TEST(CompoundPolygon, OpenCompoundLeavesItsMembersOpen) {
  struct Case {
    const char* name;
    std::uint16_t flags;
    int closed;
  };
  for (const Case& c :
       {Case{"closed", kFrame | kFill | kClosed, 3}, Case{"not closed", kFrame | kFill, 1}}) {
    SCOPED_TRACE(c.name);
    Picture f;
    f.background(kWhite, 0, 0, 100, 100);
    f.penColor(0xFFFF0000).brushColor(0xFF00FF00);
    f.rec(kCompound, flagsOnly(c.flags), 3);
    f.polyline(0, {{10, 90}, {10, 60}, {40, 60}});  // an L: its closing line runs diagonally
    f.polyline(0, {{60, 90}, {60, 60}, {90, 60}});
    f.rectangle(0, {10, 10}, {40, 40});  // a closed shape after an open figure
    auto l = load(f.bytes());
    ASSERT_TRUE(l->ok);
    const auto outlines = l->ops("drawPath");
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(closedFigures(outlines[0]), c.closed) << outlines[0];
    EXPECT_TRUE(has(outlines[0], "M 60 90 L 60 60 L 90 60")) << outlines[0];
    const auto px = l->render(100, 100);
    ASSERT_EQ(px.size(), 100u * 100u);
    // The fill closes the figures all the same.
    EXPECT_TRUE(near(at(px, 100, 20, 30), 0xFF00FF00)) << hex(at(px, 100, 20, 30));
    // On the diagonal from (40, 60) to (10, 90), page (25, 25): red only when closed.
    const bool red = near(at(px, 100, 25, 25), 0xFFFF0000, 96);
    EXPECT_EQ(red, c.flags & kClosed ? true : false) << hex(at(px, 100, 25, 25));
  }
}

TEST(CompoundPolygon, WithoutMembersEndsInItsOwnRecordAndDrawsNothing) {
  Picture f = redAndGreen();
  f.rec(kCompound, flagsOnly(kFrame | kFill), 0);
  f.rectangle(kFill, {10, 10}, {20, 20});  // a figure of its own
  auto l = load(f.bytes());
  ASSERT_TRUE(l->ok);
  const auto ops = l->ops();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_TRUE(starts(ops[0], "fillPath")) << ops[0];
  EXPECT_EQ(closedFigures(ops[0]), 1);
}

TEST(CompoundPolygon, ASecondCompoundRecordStartsOverWithTheOpenCompoundsFlags) {
  Picture f = redAndGreen();
  f.rec(kCompound, flagsOnly(kFill), 5);
  f.rectangle(0, {10, 10}, {20, 20});      // dropped by the restart
  f.rec(kCompound, flagsOnly(kFrame), 1);  // its own flags do not count
  f.rectangle(0, {50, 50}, {60, 60});
  f.rectangle(kFrame, {70, 70}, {80, 80});  // no longer a member
  // The first record's count still holds for the records that follow it.
  f.penColor(0xFF0000FF).penColor(0xFF0000FF);
  auto l = load(f.bytes());
  ASSERT_TRUE(l->ok);
  const auto ops = l->ops();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_TRUE(starts(ops[0], "fillPath")) << ops[0];
  EXPECT_EQ(closedFigures(ops[0]), 1) << ops[0];
  EXPECT_TRUE(has(ops[0], "M 50 50")) << ops[0];
  EXPECT_TRUE(starts(ops[1], "drawPath")) << ops[1];
  EXPECT_TRUE(has(ops[1], "M 70 70")) << ops[1];
}

// The pen's caps, join and dash pattern wait for the end of the compound
// like its colours: the compound is outlined with the pen it opened with.
TEST(CompoundPolygon, PenShapeRecordsAmongTheMembersWaitLikeTheColours) {
  using glib::WPG2;
  const struct {
    const char* name;
    std::uint8_t type;
    Bytes before, member;  // the record's data before the compound and among its members
    std::string opened, after;
  } cases[] = {
      {"caps", WPG2::kLineCap, {0, 0}, {1, 0}, "cap=flat/flat/flat", "cap=round/flat/flat"},
      {"join", WPG2::kLineJoin, {0}, {3}, "join=bevel", "join=round"},
      {"dash table", WPG2::kPenStyle, wpgtest::word(1), wpgtest::word(3),
       "dash=custom(12.111111,4.0555553)", "dash=custom(4.0555553,4.0555553)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture f = redAndGreen();
    f.rec(c.type, c.before);
    f.rec(kCompound, flagsOnly(kFrame | kClosed), 2);
    f.rec(c.type, c.member);
    f.rectangle(0, {10, 10}, {40, 40});
    f.polyline(kFrame, {{0, 0}, {100, 100}});  // after the compound
    auto l = load(f.bytes());
    ASSERT_TRUE(l->ok);
    const auto outlines = l->ops("drawPath");
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_TRUE(has(outlines[0], c.opened)) << outlines[0];
    EXPECT_TRUE(has(outlines[1], c.after)) << outlines[1];
  }
}

// An attribute block moving by (dx, dy) whole units.
Bytes moved(std::uint16_t flags, std::int32_t dx, std::int32_t dy) {
  Bytes d = flagsOnly(static_cast<std::uint16_t>(flags | glib::WPG2::kFlagTranslation));
  wpgtest::u16(d, 0);
  wpgtest::i32(d, dx);
  wpgtest::u16(d, 0);
  wpgtest::i32(d, dy);
  return d;
}

TEST(CompoundPolygon, MembersArePlacedByTheCompoundsTransform) {
  Picture f = redAndGreen();
  f.rec(kCompound, moved(kFill, 10, 20), 1);
  f.rec(glib::WPG2::kRectangle, cat({moved(0, 500, 500), points({{0, 0}, {30, 30}})}));
  auto l = load(f.bytes());
  ASSERT_TRUE(l->ok);
  const auto fills = l->ops("fillPath");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_TRUE(has(fills[0], "M 10 20 L 40 20 L 40 50 L 10 50 Z")) << fills[0];
}

TEST(CompoundPolygon, FigureInsideAnotherIsAHoleAndNoMemberPaintsAlone) {
  Picture f;
  f.background(kWhite, 0, 0, 100, 100);
  f.brushColor(0xFF008000);
  f.rec(kCompound, flagsOnly(kFill), 2);
  f.rectangle(kFill, {10, 10}, {90, 90});
  f.rectangle(kFill, {30, 30}, {70, 70});
  auto l = load(f.bytes());
  ASSERT_TRUE(l->ok);
  ASSERT_EQ(l->ops("fillPath").size(), 2u);  // the background and the compound
  const auto px = l->render(100, 100);
  ASSERT_EQ(px.size(), 100u * 100u);
  EXPECT_TRUE(near(at(px, 100, 20, 20), 0xFF008000)) << hex(at(px, 100, 20, 20));
  EXPECT_TRUE(near(at(px, 100, 80, 50), 0xFF008000)) << hex(at(px, 100, 80, 50));
  // Inside both figures: the alternate rule leaves it out.
  EXPECT_TRUE(near(at(px, 100, 50, 50), kWhite)) << hex(at(px, 100, 50, 50));
  EXPECT_TRUE(near(at(px, 100, 5, 5), kWhite)) << hex(at(px, 100, 5, 5));
}

}  // namespace
