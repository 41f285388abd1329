// SPDX-License-Identifier: MIT
// Point lists whose count reaches past their record. Each record of a few
// bytes used to read its 65535 points from the records after it and then
// from beyond the end of the file: a kilobyte of such records recorded
// 20 million points and took seconds to load and more to draw. A picture
// may still read that far once; after that a list ends with its record.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/loaded_picture.h"
#include "tests/support/wpg_builder.h"

namespace {

constexpr auto load = wpgtest::loadExported;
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

// Takes the picture's whole allowance of points from beyond records: 65535
// points, all from past the end of a small file.
const Record kUsesTheAllowance{kPolyline, pointList(0x8000, kEveryPoint, {})};

TEST(RegressionPointLists, Version2ListsEndWithTheirRecordOnceThePictureHasReadPastEnough) {
  const Record rectangle{kRectangle, pointList(0x2000, 20, {20, 40, 40})};  // filled 20,20-40,40
  const std::string rectangleLine =
      "fillPath brush=solid(#ff000000) path=[M 20 20 L 40 20 L 40 40 L 20 40 Z]" + kUpright;
  const Record polyline{kPolyline, pointList(0x8000, kEveryPoint, {10, 10, 90, 90})};
  const std::string polylineLine = "drawPath " + kPen + " path=[M 10 10 L 90 90]" + kUpright;
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::vector<std::string> kinds;
    std::vector<std::string> lastLines;  // the last lines recorded, exactly
  };
  const Case cases[] = {
      {"a list that reaches a little past its record reads on, as damaged files always did",
       {{kPolyline, pointList(0x8000, 3, {10, 10, 90, 90})}, rectangle},
       {"drawPath", "fillPath"},
       // The third point is the rectangle's record header: 04 18, 00 0A.
       {"drawPath " + kPen + " path=[M 10 10 L 90 90 L 6148 2560]" + kUpright, rectangleLine}},
      {"after the allowance a polyline ends with its two points",
       {kUsesTheAllowance, polyline, rectangle},
       {"drawPath", "drawPath", "fillPath"},
       {polylineLine, rectangleLine}},
      {"after the allowance a polycurve ends with the five points of its two nodes",
       {kUsesTheAllowance,
        {kPolycurve, pointList(0x8000, kEveryPoint, {0, 0, 10, 10, 20, 0, 30, 0, 40, 10})}},
       {"drawPath", "drawBeziers"},
       {"drawBeziers " + kPen + " path=[M 10 10 C 20 0 30 0 40 10]" + kUpright}},
      {"a kilobyte of empty lists draws the first and no more",
       std::vector<Record>(100, kUsesTheAllowance),
       {"drawPath"},
       {}},
      {"polycurves likewise",
       [] {
         std::vector<Record> r(100, {kPolycurve, pointList(0x8000, kEveryPoint, {})});
         r.insert(r.begin(), kUsesTheAllowance);
         return r;
       }(),
       {"drawPath"},
       {}},
  };
  for (const Case& c : cases) {
    const wpgtest::ExportedPicture got = load(version2(c.records));
    EXPECT_EQ(got.result, glib::RCOK) << c.name;
    ASSERT_EQ(got.layers, 1u) << c.name;
    EXPECT_EQ(got.kinds(), c.kinds) << c.name;
    ASSERT_GE(got.lines.size(), c.lastLines.size()) << c.name;
    const std::vector<std::string> last(
        got.lines.end() - static_cast<std::ptrdiff_t>(c.lastLines.size()), got.lines.end());
    EXPECT_EQ(last, c.lastLines) << c.name;
  }
}

TEST(RegressionPointLists, Version1ListsEndWithTheirRecordOnceThePictureHasReadPastEnough) {
  // Version 1 fails a load whose lists read past the end of the file, so
  // the allowance is used up by a list that reads 65535 points from an
  // unhandled record of 262140 bytes after it.
  constexpr std::uint8_t kLine1 = 5, kPolyline1 = 6, kUnhandled1 = 0;
  const auto polyline = [](std::uint16_t count, const std::vector<std::int16_t>& xy) {
    Bytes b;
    wpgtest::u16(b, count);
    for (std::int16_t v : xy) wpgtest::i16(b, v);
    return b;
  };
  Bytes line;
  for (std::int16_t v : {20, 20, 70, 20}) wpgtest::i16(line, v);
  wpgtest::Wpg1File f;
  f.start();
  f.record(kPolyline1, polyline(kEveryPoint, {}));
  f.record(kUnhandled1, Bytes(std::size_t{kEveryPoint} * 4, 0));
  f.record(kPolyline1, polyline(kEveryPoint, {10, 10, 90, 90}));
  f.record(kLine1, line);
  f.end();
  const wpgtest::ExportedPicture got = load(f.bytes());
  EXPECT_EQ(got.result, glib::RCOK);
  ASSERT_EQ(got.layers, 1u);
  EXPECT_EQ(got.kinds(), (std::vector<std::string>{"drawLines", "drawLines", "drawLine"}));
  ASSERT_EQ(got.lines.size(), 3u);
  EXPECT_NE(got.lines[1].find(" path=[M 10 10 L 90 90] "), std::string::npos) << got.lines[1];
  EXPECT_NE(got.lines[2].find(" path=[M 20 20 L 70 20] "), std::string::npos) << got.lines[2];
}

}  // namespace
