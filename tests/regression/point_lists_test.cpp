// Point lists whose count reaches past their record. Each record of a few
// bytes used to read its 65535 points from the records after it and then
// from beyond the end of the file: a kilobyte of such records recorded
// 20 million points and took seconds to load and more to draw. A list now
// ends with its record's data, so a load costs what its bytes hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/builder/wpg_builder.h"
#include "tests/regression/loaded.h"

namespace {

using regression::load;
using wpgtest::Bytes;

constexpr std::uint8_t kDrawingClass = 4;
constexpr std::uint8_t kPolyline = 21, kPolycurve = 23, kRectangle = 24;
constexpr std::uint16_t kEveryPoint = 65535;
const std::string kPen = "pen(#ff000000 w=1 dash=solid cap=flat/flat/flat join=bevel)";
const std::string kUpright = " fill=alternate transform=[1 0 0 -1 0 1200]";

// An attribute block of the given flags, a point count, then the points.
Bytes pointList(std::uint16_t flags, std::uint16_t count, const std::vector<std::int16_t>& xy) {
  Bytes b;
  wpgtest::u16(b, flags);
  wpgtest::u16(b, count);
  for (std::int16_t v : xy) wpgtest::i16(b, v);
  return b;
}

struct Record {
  std::uint8_t type;
  Bytes data;
};

Bytes version2(const std::vector<Record>& records) {
  wpgtest::Wpg2File f;
  f.start();
  for (const Record& r : records) f.record(kDrawingClass, r.type, r.data);
  f.end();
  return f.bytes();
}

TEST(RegressionPointLists, Version2ListsEndWithTheirRecord) {
  const Record rectangle{kRectangle, pointList(0x2000, 20, {20, 40, 40})};  // filled 20,20-40,40
  const std::string rectangleLine =
      "fillPath brush=solid(#ff000000) path=[M 20 20 L 40 20 L 40 40 L 20 40 Z]" + kUpright;
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a polyline's count beyond its two points, the rectangle after it unread",
       {{kPolyline, pointList(0x8000, kEveryPoint, {10, 10, 90, 90})}, rectangle},
       {"drawPath " + kPen + " path=[M 10 10 L 90 90]" + kUpright, rectangleLine}},
      {"a polycurve's count beyond the five points of two open nodes",
       {{kPolycurve, pointList(0x8000, kEveryPoint, {0, 0, 10, 10, 20, 0, 30, 0, 40, 10})}},
       {"drawBeziers " + kPen + " path=[M 10 10 C 20 0 30 0 40 10]" + kUpright}},
      {"a kilobyte of lists without points draws nothing and ends",
       std::vector<Record>(100, {kPolyline, pointList(0x8000, kEveryPoint, {})}),
       {}},
      {"polycurves without points likewise",
       std::vector<Record>(100, {kPolycurve, pointList(0x8000, kEveryPoint, {})}),
       {}},
  };
  for (const Case& c : cases) {
    const regression::Loaded got = load(version2(c.records));
    EXPECT_EQ(got.result, glib::RCOK) << c.name;
    ASSERT_EQ(got.layers, 1u) << c.name;
    EXPECT_EQ(got.lines, c.lines) << c.name;
  }
}

}  // namespace
