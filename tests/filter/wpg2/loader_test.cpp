// SPDX-License-Identifier: MIT
// The version-2 record loop: framing, the counting pass and its skipping of
// members, progress, dispatch by class and type, repositioning, the start
// record and the information request.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/boundary/host_records.h"
#include "filter/interpreter/record_framing.h"
#include "platform/system/windows.h"
#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;
using glib::WPG2;
using wpgtest::LengthForm;

// A stream over raw bytes (no prefix) for the framing primitives.
struct Raw {
  explicit Raw(Bytes b)
      : data(std::move(b)), stream(data.data(), static_cast<std::uint32_t>(data.size())) {}
  Bytes data;
  VMemStream stream;
};

TEST(Wpg2Framing, VariableLengthValues) {
  const struct {
    Bytes bytes;
    std::uint32_t value;
    std::uint32_t consumed;
  } cases[] = {
      {{0x00}, 0, 1},
      {{0xFE}, 0xFE, 1},
      {{0xFF, 0x12, 0x34}, 0x3412, 3},
      {{0xFF, 0xFF, 0x7F}, 0x7FFF, 3},
      {{0xFF, 0x01, 0x80, 0xCD, 0xAB}, 0x1ABCD, 5},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x7FFFFFFF, 5},
      {{0xFF, 0x00, 0x80, 0x00, 0x00}, 0, 5},
  };
  for (const auto& c : cases) {
    Raw raw(c.bytes);
    EXPECT_EQ(glib::readVarValue(raw.stream), c.value);
    EXPECT_EQ(raw.stream.tell(), c.consumed);
  }
}

TEST(Wpg2Framing, CoordinatesByPrecision) {
  const struct {
    std::uint32_t precision;
    Bytes bytes;
    std::int32_t value;
    std::uint32_t consumed;
  } cases[] = {
      {0, {0x9C, 0xFF}, -100, 2},
      {0, {0x34, 0x12}, 0x1234, 2},
      {1, {0x00, 0x80, 0xFF, 0xFF}, -1, 4},  // the low half is not used
      {1, {0xFF, 0xFF, 0x10, 0x00}, 16, 4},
      {2, {0x05, 0x00}, 5, 2},  // only 1 means 32-bit coordinates
  };
  for (const auto& c : cases) {
    Raw raw(c.bytes);
    EXPECT_EQ(WPG2::readCoordinate(raw.stream, c.precision), c.value)
        << "precision " << c.precision;
    EXPECT_EQ(raw.stream.tell(), c.consumed);
  }
}

// Every length form, and handlers that read less or more than their record
// holds: the next record is read at the data end all the same.
TEST(Wpg2Framing, NextRecordStartsAtTheDataEnd) {
  const struct {
    const char* name;
    Bytes penColorData;
    LengthForm form;
  } cases[] = {
      {"one-byte length", rgbt(0x11, 0x22, 0x33), LengthForm::OneByte},
      {"three-byte length", rgbt(0x11, 0x22, 0x33), LengthForm::ThreeBytes},
      {"five-byte length", rgbt(0x11, 0x22, 0x33), LengthForm::FiveBytes},
      {"handler reads less", cat({rgbt(0x11, 0x22, 0x33), {0xD4, 0xD4, 0x2B, 0x00}}),
       LengthForm::Auto},
      {"handler reads more", {0x11, 0x22}, LengthForm::Auto},
  };
  for (const auto& c : cases) {
    Picture p;
    p.file().record(kDraw, WPG2::kPenColor, c.penColorData, 0, c.form);
    p.penWidth(7);
    auto run = load(p.bytes());
    ASSERT_TRUE(run->ok) << c.name;
    EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 7u) << c.name;
    if (c.penColorData.size() == 4) {
      EXPECT_EQ(run->wpg2().currentAttributes().penColor, 0xFF112233u) << c.name;
    }
  }
}

TEST(Wpg2Dispatch, OnlyDrawingClassRecordsAreHandled) {
  Picture p;
  p.file().record(3, WPG2::kPenSize, {9, 0, 9, 0});            // another class: skipped
  p.file().record(kDraw, 60, {1, 2, 3, 4, 5, 6});              // unknown type: skipped
  p.file().record(kDraw, WPG2::kPenBackColor, rgbt(1, 2, 3));  // no effect
  p.file().record(kDraw, 0, {});
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 1u);
  EXPECT_EQ(run->wpg2().currentAttributes().penColor, 0xFF000000u);
}

TEST(Wpg2Dispatch, StartAndEndRecordsOfAnyClass) {
  wpgtest::Wpg2File f(wpgtest::prefix(2, 0));
  f.start(1200, 1200, 0, 0, 100, 100, 0, /*cls=*/0);
  f.record(kDraw, WPG2::kRectangle, cat({flagsOnly(kFill), points({{10, 10}, {20, 20}})}));
  f.end(/*cls=*/7);
  f.record(kDraw, WPG2::kRectangle, cat({flagsOnly(kFill), points({{30, 30}, {40, 40}})}));
  auto run = load(f.bytes());
  ASSERT_TRUE(run->ok);
  ASSERT_TRUE(run->hasPicture());
  EXPECT_EQ(run->ops("fillPath").size(), 1u);  // nothing after the end record
}

TEST(Wpg2Loop, EndOfStreamAndMissingStart) {
  const struct {
    const char* name;
    Bytes body;  // after the prefix
    bool ok;
    bool picture;
  } cases[] = {
      {"end record alone", {0x10, 0x02, 0x00, 0x00}, true, false},
      {"no records at all", {}, false, false},
      {"header cut short", {0x04, 0x25}, false, false},
      {"no end record",
       cat({{0x04, 0x01, 0x00, 13}, {0xB0, 0x04, 0xB0, 0x04, 0}, points({{0, 0}, {1, 1}})}), false,
       false},
      {"start record cut short", {0x04, 0x01, 0x00, 0x03, 0xB0, 0x04, 0xB0}, false, false},
  };
  for (const auto& c : cases) {
    auto run = load(cat({wpgtest::prefix(2, 0), c.body}));
    EXPECT_EQ(run->ok, c.ok) << c.name;
    EXPECT_EQ(run->hasPicture(), c.picture) << c.name;
  }
}

TEST(Wpg2Loop, RecordsBeforeTheStartRecordDrawNothing) {
  wpgtest::Wpg2File f(wpgtest::prefix(2, 0));
  f.record(kDraw, WPG2::kPenSize, {5, 0, 5, 0});  // attributes still take effect
  f.record(kDraw, WPG2::kRectangle, cat({flagsOnly(kFill), points({{1, 1}, {9, 9}})}));
  f.start();
  f.record(kDraw, WPG2::kRectangle, cat({flagsOnly(kFrame), points({{2, 2}, {8, 8}})}));
  f.end();
  auto run = load(f.bytes());
  ASSERT_TRUE(run->ok);
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 5u);
  const auto ops = run->ops();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].rfind("drawPath ", 0), 0u) << ops[0];
}

TEST(Wpg2Loop, SecondStartRecordStartsANewPicture) {
  Picture p;
  p.rectangle(kFill, {1, 1}, {9, 9});
  p.file().start(1200, 1200, 0, 0, 50, 50);
  p.rectangle(kFrame, {2, 2}, {8, 8});
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  const auto ops = run->ops();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].rfind("drawPath ", 0), 0u) << ops[0];
  EXPECT_NE(ops[0].find("transform=[1 0 0 -1 0 50]"), std::string::npos) << ops[0];
}

// The start record turns y over: (x1, y2) is the top-left corner.
TEST(Wpg2Loop, StartRecordFlipsTheYAxis) {
  Picture p(100, 400, 200, 500);
  p.background(0xFFFFFFFF, 100, 400, 200, 500);
  p.brushColor(0xFFFF0000);
  p.rectangle(kFill, {140, 440}, {160, 460});  // around (150, 450)
  p.brushColor(0xFF0000FF);
  p.rectangle(kFill, {100, 490}, {110, 500});  // the top-left corner
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  EXPECT_NE(run->ops()[0].find("transform=[1 0 0 -1 -100 500]"), std::string::npos)
      << run->ops()[0];
  const auto pixels = run->render(100, 100);
  ASSERT_EQ(pixels.size(), 10000u);
  EXPECT_TRUE(near(at(pixels, 100, 50, 50), 0xFFFF0000)) << hex(at(pixels, 100, 50, 50));
  EXPECT_TRUE(near(at(pixels, 100, 4, 4), 0xFF0000FF)) << hex(at(pixels, 100, 4, 4));
  EXPECT_TRUE(near(at(pixels, 100, 4, 95), 0xFFFFFFFF)) << hex(at(pixels, 100, 4, 95));
}

// ---- progress

struct Reports {
  std::vector<std::int32_t> current;
  std::vector<std::uint32_t> total;
  std::vector<std::string> message;
  std::int32_t stopAt = 0;  // answer false at the first report at or after this (0: never)
  bool totalsOnly = false;  // keep only the totals (for very long loads)
};

bool record(glib::ProgressInfo* info) {
  auto* r = reinterpret_cast<Reports*>(info->userValue);
  if (r->totalsOnly) {
    if (r->total.empty()) r->total.push_back(info->total);
    return true;
  }
  r->current.push_back(info->current);
  r->total.push_back(info->total);
  r->message.emplace_back(info->message.c_str());
  return !(r->stopAt > 0 && info->current >= r->stopAt);
}

// A start record and n - 1 pen size records: n top-level records.
Bytes recordsInAll(int n) {
  Picture p;
  for (int i = 1; i < n; ++i) p.penWidth(static_cast<std::uint16_t>(i));
  return p.bytes();
}

std::vector<std::int32_t> expectedReports(int step, int last) {
  std::vector<std::int32_t> v{-1};
  for (int i = step; i <= last; i += step) v.push_back(i);
  v.push_back(-2);
  return v;
}

TEST(Wpg2Progress, ReportsEveryHundredthOfTheRecords) {
  const struct {
    int records;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {99, {}},
      {100, expectedReports(1, 101)},  // the end record is numbered too
      {250, expectedReports(2, 250)},
  };
  for (const auto& c : cases) {
    Reports reports;
    auto run = load(recordsInAll(c.records), record, reinterpret_cast<std::uintptr_t>(&reports));
    ASSERT_TRUE(run->ok) << c.records;
    EXPECT_EQ(reports.current, c.expected) << c.records << " records";
    for (std::uint32_t total : reports.total)
      EXPECT_EQ(total, static_cast<std::uint32_t>(c.records));
    for (const std::string& m : reports.message) EXPECT_EQ(m, "loading...");
  }
}

TEST(Wpg2Progress, CancelStopsBeforeTheRecordAndStillReportsTheEnd) {
  Picture p;
  for (int i = 1; i < 250; ++i) p.penWidth(static_cast<std::uint16_t>(i + 1));
  Reports reports;
  reports.stopAt = 1;
  auto run = load(p.bytes(), record, reinterpret_cast<std::uintptr_t>(&reports));
  EXPECT_FALSE(run->ok);
  EXPECT_EQ(reports.current, (std::vector<std::int32_t>{-1, 2, -2}));
  // Record 1 (the start) was handled, record 2 was not read.
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 1u);
  EXPECT_TRUE(run->hasPicture());
}

// Member records belong to their owner: counted with it, but numbered on
// their own in the loop, so the reported step can pass the total.
TEST(Wpg2Progress, MembersAreCountedWithTheirOwner) {
  Picture p;
  for (int i = 1; i < 100; ++i) p.penWidth(3);
  p.file().record(3, 0x30, {}, 150);
  for (int i = 0; i < 150; ++i) p.file().record(3, 0x31, {0xAA, 0xBB});
  Reports reports;
  auto run = load(p.bytes(), record, reinterpret_cast<std::uintptr_t>(&reports));
  ASSERT_TRUE(run->ok);
  ASSERT_FALSE(reports.total.empty());
  EXPECT_EQ(reports.total.front(), 101u);
  EXPECT_EQ(reports.current[reports.current.size() - 2], 252);
}

// Skipping members is iterative: nesting a million deep must not exhaust
// the stack.
TEST(Wpg2Counting, DeeplyNestedMembersAreSkippedWithoutRecursion) {
  constexpr int kDepth = 1000000;
  Picture p;
  Bytes nested;
  nested.reserve(kDepth * 6);
  for (int i = 0; i < kDepth; ++i) {
    nested.push_back(3);
    nested.push_back(0x30);
    nested.push_back(i + 1 < kDepth ? 1 : 0);  // one member: the next record
    nested.push_back(0);
  }
  p.file().raw(nested);
  for (int i = 0; i < 120; ++i) p.penWidth(2);
  Reports reports;
  reports.totalsOnly = true;
  auto run = load(p.bytes(), record, reinterpret_cast<std::uintptr_t>(&reports));
  ASSERT_TRUE(run->ok);
  ASSERT_FALSE(reports.total.empty());
  EXPECT_EQ(reports.total.front(), 122u);  // start, the outermost record, 120 pen sizes
  EXPECT_EQ(run->wpg2().currentAttributes().penWidth, 2u);
}

TEST(Wpg2Counting, DeeplyNestedGroupsLoad) {
  constexpr int kDepth = 100000;
  Picture p;
  for (int i = 0; i < kDepth; ++i)
    p.file().record(kDraw, WPG2::kGroup, flagsOnly(0), i + 1 < kDepth ? 1 : 0);
  p.rectangle(kFill, {10, 10}, {20, 20});
  auto run = load(p.bytes());
  ASSERT_TRUE(run->ok);
  EXPECT_EQ(run->ops("fillPath").size(), 1u);
}

// A member announcement that outruns the file ends the skipping quietly;
// the loop then fails for want of an end record.
TEST(Wpg2Counting, MembersPastTheEndOfTheFile) {
  Picture p;
  p.file().record(3, 0x30, {}, 0x7FFFFFFF);
  auto bytes = p.bytes();
  bytes.resize(bytes.size() - 4);  // drop the end record
  auto run = load(bytes);
  EXPECT_FALSE(run->ok);
}

// ---- information request

struct InfoCase {
  const char* name;
  std::uint16_t xUnits, yUnits;
  int x1, y1, x2, y2;
  std::uint8_t precision;
  double widthInches, heightInches;
};

TEST(Wpg2Info, SizeFollowsTheExtentAtItsUnits) {
  const InfoCase cases[] = {
      {"1200 per inch", 1200, 1200, 0, 0, 2400, 1200, 0, 2.0, 1.0},
      {"units of 0 mean 1200", 0, 0, 0, 0, 1200, 600, 0, 1.0, 0.5},
      {"reversed extent", 600, 300, 1200, 600, 0, 0, 0, 2.0, 2.0},
      {"negative corners", 1200, 1200, -600, -1200, 600, 1200, 0, 1.0, 2.0},
      {"32-bit coordinates", 1200, 1200, 0, 0, 3600, 1200, 1, 3.0, 1.0},
  };
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  for (const auto& c : cases) {
    wpgtest::Wpg2File f(wpgtest::prefix(2, 0));
    f.start(c.xUnits, c.yUnits, c.x1, c.y1, c.x2, c.y2, c.precision);
    f.end();
    Bytes data = f.bytes();
    VMemStream stream(data.data(), static_cast<std::uint32_t>(data.size()));
    stream.seek(kFirstRecord, VStream::kFromStart);
    WPG2 wpg2(&stream, nullptr, 0, nullptr);
    glib::WPGInfo info;
    ASSERT_TRUE(wpg2.getInfo(&info)) << c.name;
    EXPECT_DOUBLE_EQ(info.widthInches, c.widthInches) << c.name;
    EXPECT_DOUBLE_EQ(info.heightInches, c.heightInches) << c.name;
    EXPECT_EQ(info.widthPixels, static_cast<std::int32_t>(c.widthInches * dpiX)) << c.name;
    EXPECT_EQ(info.heightPixels, static_cast<std::int32_t>(c.heightInches * dpiY)) << c.name;
  }
}

// A host may set any screen resolution; the pixel sizes stay in range.
TEST(Wpg2Info, PixelSizesAtAHugeResolution) {
  wpgtest::Wpg2File f(wpgtest::prefix(2, 0));
  f.start(1, 1, 0, 0, 32767, 1);
  f.end();
  Bytes data = f.bytes();
  VMemStream stream(data.data(), static_cast<std::uint32_t>(data.size()));
  stream.seek(kFirstRecord, VStream::kFromStart);
  WPG2 wpg2(&stream, nullptr, 0, nullptr);
  glib::WPGInfo info;
  platform::system::setScreenResolution(1000000, 1000000);
  const bool ok = wpg2.getInfo(&info);
  platform::system::setScreenResolution(platform::system::kDefaultScreenDpi,
                                        platform::system::kDefaultScreenDpi);
  ASSERT_TRUE(ok);
  EXPECT_EQ(info.widthPixels, INT32_MAX);
  EXPECT_EQ(info.heightPixels, 1000000);
}

TEST(Wpg2Info, RefusesAFirstRecordThatIsNoStart) {
  const struct {
    const char* name;
    Bytes body;
  } cases[] = {
      {"pen size first", {0x04, 43, 0x00, 0x04, 1, 0, 1, 0}},
      {"start cut short", {0x04, 0x01, 0x00, 0x0D, 0xB0, 0x04, 0xB0, 0x04, 0x00, 0x01}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    Bytes data = cat({wpgtest::prefix(2, 0), c.body});
    VMemStream stream(data.data(), static_cast<std::uint32_t>(data.size()));
    stream.seek(kFirstRecord, VStream::kFromStart);
    WPG2 wpg2(&stream, nullptr, 0, nullptr);
    glib::WPGInfo info;
    EXPECT_FALSE(wpg2.getInfo(&info)) << c.name;
  }
}

}  // namespace
