// SPDX-License-Identifier: MIT
// Progress reports of a version-1 load: how often, with what, and what a
// cancel does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/filter/wpg1/wpg1_fixture.h"

namespace wpg1test {
namespace {

struct Report {
  std::uint32_t total;
  std::int32_t current;
  std::uintptr_t user;
  std::uint8_t flag;
  std::string message;
};

struct Recorder {
  std::vector<Report> reports;
  std::int32_t stopAt = 0;  // answer false at this report (0: never)
};

bool record(glib::ProgressInfo* info) {
  auto* r = reinterpret_cast<Recorder*>(info->userValue);
  r->reports.push_back(
      {info->total, info->current, info->userValue, info->flag, info->message.c_str()});
  return info->current != r->stopAt;
}

// A file of exactly n records: StartWPG, n - 2 rectangles, EndWPG.
Bytes fileOf(int n) {
  Picture p;
  for (int i = 0; i < n - 2; ++i) p.rectangle(i, i, 5, 5);
  return p.bytes();
}

std::vector<std::int32_t> currents(const Recorder& r) {
  std::vector<std::int32_t> out;
  for (const Report& rep : r.reports) out.push_back(rep.current);
  return out;
}

std::vector<std::int32_t> expectedSequence(int n, int step) {
  std::vector<std::int32_t> out{-1};
  for (int i = step; i <= n; i += step) out.push_back(i);
  out.push_back(-2);
  return out;
}

TEST(Wpg1Progress, ReportsAboutAHundredTimesAndNeverForShortFiles) {
  struct Case {
    int records;
    int step;  // 0: no report at all
  };
  for (const Case c :
       {Case{1, 0}, Case{2, 0}, Case{99, 0}, Case{100, 1}, Case{250, 2}, Case{399, 3}}) {
    Recorder r;
    Loaded run(fileOf(c.records), record, reinterpret_cast<std::uintptr_t>(&r));
    ASSERT_TRUE(run.ok) << c.records;
    if (c.step == 0) {
      EXPECT_TRUE(r.reports.empty()) << c.records;
      continue;
    }
    EXPECT_EQ(currents(r), expectedSequence(c.records, c.step)) << c.records;
    for (const Report& rep : r.reports) {
      EXPECT_EQ(rep.total, static_cast<std::uint32_t>(c.records));
      EXPECT_EQ(rep.user, reinterpret_cast<std::uintptr_t>(&r));
      EXPECT_EQ(rep.flag, 1);
      EXPECT_EQ(rep.message, "loading...");
    }
  }
}

TEST(Wpg1Progress, CountsSkippedRecordsToo) {
  Picture p;
  for (int i = 0; i < 98; ++i) p.rec(200, Bytes{1, 2, 3});
  Recorder r;
  Loaded run(p.bytes(), record, reinterpret_cast<std::uintptr_t>(&r));
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(currents(r), expectedSequence(100, 1));
}

TEST(Wpg1Progress, ACancelStopsBeforeTheRecordAndStillSendsTheLastReport) {
  Recorder r;
  r.stopAt = 4;
  Loaded run(fileOf(120), record, reinterpret_cast<std::uintptr_t>(&r));
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(currents(r), (std::vector<std::int32_t>{-1, 1, 2, 3, 4, -2}));
  // Records 1 to 3: the start record and two rectangles.
  EXPECT_EQ(run.ops("fillRectangle").size(), 2u);
}

TEST(Wpg1Progress, ADamagedStreamEndsWithoutTheLastReport) {
  // 151 records counted; the polyline's points run past the end of the
  // stream, so the load fails at it.
  Recorder r;
  Picture p;
  for (int i = 0; i < 148; ++i) p.rectangle(i, i, 5, 5);
  p.rec(W::kPolyline, words({60}));
  Loaded run(p.bytes(), record, reinterpret_cast<std::uintptr_t>(&r));
  EXPECT_FALSE(run.ok);
  ASSERT_FALSE(r.reports.empty());
  EXPECT_EQ(r.reports.front().current, -1);
  EXPECT_NE(r.reports.back().current, -2);

  // A stream without an end record fails in the count, before any report.
  Recorder none;
  Bytes file = fileOf(150);
  file.resize(file.size() - 2);
  Loaded counted(file, record, reinterpret_cast<std::uintptr_t>(&none));
  EXPECT_FALSE(counted.ok);
  EXPECT_TRUE(none.reports.empty());
}

}  // namespace
}  // namespace wpg1test
