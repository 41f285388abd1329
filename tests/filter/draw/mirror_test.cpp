// SPDX-License-Identifier: MIT
// mirror: the flips at every depth, and the progress protocol around them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/draw/mirror.h"

namespace {

using Block = std::vector<std::uint8_t>;

struct FlipCase {
  const char* name;
  std::uint32_t bits;
  bool padded;
  std::int32_t width, height;
  bool vertical, horizontal;
  Block before;
  Block after;
  bool result;
};

TEST(Mirror, FlipsEveryDepth) {
  // clang-format off
  const std::vector<FlipCase> cases = {
      {"no flip asked: false, untouched", 32, true, 1, 2, false, false,
       {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, false},
      {"32-bit 3x2 horizontal: ends swap, middle stays", 32, true, 3, 2, false, true,
       {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6},
       {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4}, true},
      {"32-bit odd height vertical: the middle row stays", 32, true, 1, 5, true, false,
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5},
       {0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1}, true},
      {"32-bit 2x3 both ways: the middle row is reversed too", 32, true, 2, 3, true, true,
       {1, 0, 0, 9, 2, 0, 0, 9, 3, 0, 0, 9, 4, 0, 0, 9, 5, 0, 0, 9, 6, 0, 0, 9},
       {6, 0, 0, 9, 5, 0, 0, 9, 4, 0, 0, 9, 3, 0, 0, 9, 2, 0, 0, 9, 1, 0, 0, 9}, true},
      {"24-bit keeps each pixel's byte order", 24, false, 2, 1, false, true,
       {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}, true},
      {"8-bit padded rows, both ways; padding untouched", 8, true, 3, 2, true, true,
       {1, 2, 3, 0xEE, 4, 5, 6, 0xEE}, {6, 5, 4, 0xEE, 3, 2, 1, 0xEE}, true},
      {"4-bit odd width: the last low half becomes 0", 4, false, 3, 1, false, true, {0x12, 0x30},
       {0x32, 0x10}, true},
      {"1-bit 10 pixels", 1, false, 10, 1, false, true, {0xC0, 0x40}, {0x80, 0xC0}, true},
      {"4-bit vertical exchanges whole padded rows", 4, true, 3, 2, true, false,
       {0x12, 0x30, 0xAA, 0xBB, 0x45, 0x60, 0xCC, 0xDD},
       {0x45, 0x60, 0xCC, 0xDD, 0x12, 0x30, 0xAA, 0xBB}, true},
      {"1-bit both ways", 1, false, 3, 2, true, true, {0xC0, 0x20}, {0x80, 0x60}, true},
      {"an unknown depth is left alone, true", 16, false, 2, 1, true, true, {1, 2, 3, 4},
       {1, 2, 3, 4}, true},
      {"a negative width holds nothing to exchange", 8, false, -3, 2, true, true, {1, 2},
       {1, 2}, true},
  };
  // clang-format on
  for (const FlipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Block block = c.before;
    EXPECT_EQ(glib::mirror(block.data(), c.bits, c.padded, c.width, c.height, c.vertical,
                           c.horizontal, nullptr, 0, nullptr),
              c.result);
    EXPECT_EQ(block, c.after);
  }
}

TEST(Mirror, Strides) {
  EXPECT_EQ(glib::mirrorStride(32, true, 3), 12u);
  EXPECT_EQ(glib::mirrorStride(32, false, 3), 12u);
  EXPECT_EQ(glib::mirrorStride(8, true, 3), 4u);
  EXPECT_EQ(glib::mirrorStride(8, false, 3), 3u);
  EXPECT_EQ(glib::mirrorStride(1, true, 33), 8u);
  EXPECT_EQ(glib::mirrorStride(4, false, 3), 2u);
}

TEST(Mirror, ReportStepGrowsWithTheRootOfThePixels) {
  EXPECT_EQ(glib::mirrorReportStep(1000, 1000, true), 125u);
  EXPECT_EQ(glib::mirrorReportStep(400, 400, true), 200u);
  EXPECT_EQ(glib::mirrorReportStep(300, 300, true), 0u);  // exactly 90 000 pixels
  EXPECT_EQ(glib::mirrorReportStep(1000, 1000, false), 0u);
}

// Records every report; answers false to the report numbered cancelAt (0 is
// the opening one), true to all others.
struct Reports {
  std::vector<std::int32_t> current;
  std::vector<std::uint32_t> totals;
  std::vector<std::uintptr_t> users;
  std::vector<std::string> messages;
  int cancelAt = -1;

  static bool record(glib::ProgressInfo* info) {
    auto* self = reinterpret_cast<Reports*>(info->userValue);
    self->current.push_back(info->current);
    self->totals.push_back(info->total);
    self->users.push_back(info->userValue);
    self->messages.push_back(info->message.c_str());
    EXPECT_EQ(info->flag, 1);
    return static_cast<int>(self->current.size()) - 1 != self->cancelAt;
  }
};

std::vector<std::int32_t> sequence(std::initializer_list<std::int32_t> inner) {
  std::vector<std::int32_t> s = {-1};
  s.insert(s.end(), inner);
  s.push_back(-2);
  return s;
}

// A 1000 x 1000 block of 32-bit pixels, each holding its index.
std::vector<std::uint32_t> indexBlock(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint32_t> b(std::size_t{w} * h);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint32_t>(i);
  return b;
}

std::uint8_t* bytesOf(std::vector<std::uint32_t>& b) {
  return reinterpret_cast<std::uint8_t*>(b.data());
}

TEST(MirrorProgress, ReportsEveryStepOfBothPasses) {
  auto block = indexBlock(1000, 1000);
  Reports r;
  EXPECT_TRUE(glib::mirror(bytesOf(block), 32, true, 1000, 1000, true, true, &Reports::record,
                           reinterpret_cast<std::uintptr_t>(&r), nullptr));
  EXPECT_EQ(r.current, sequence({0, 125, 250, 375, 500, 625, 750, 875, 0, 125, 250, 375}));
  for (std::uint32_t t : r.totals) EXPECT_EQ(t, 1000u);
  for (const std::string& m : r.messages) EXPECT_EQ(m, "mirror");
  EXPECT_EQ(block[0], 999u * 1000 + 999);  // the last pixel is now the first
  EXPECT_EQ(block[999u * 1000 + 999], 0u);
}

TEST(MirrorProgress, NamesTheCallersOperation) {
  auto block = indexBlock(400, 400);
  Reports r;
  EXPECT_TRUE(glib::mirror(bytesOf(block), 32, true, 400, 400, true, false, &Reports::record,
                           reinterpret_cast<std::uintptr_t>(&r), "layer 1"));
  EXPECT_EQ(r.current, sequence({0}));  // 200 pairs, reported every 200
  ASSERT_FALSE(r.messages.empty());
  EXPECT_EQ(r.messages.front(), "layer 1; mirror");
}

TEST(MirrorProgress, NoReportsBelowTheThreshold) {
  auto block = indexBlock(300, 300);
  Reports r;
  EXPECT_TRUE(glib::mirror(bytesOf(block), 32, true, 300, 300, true, true, &Reports::record,
                           reinterpret_cast<std::uintptr_t>(&r), nullptr));
  EXPECT_TRUE(r.current.empty());
}

TEST(MirrorProgress, CancelledHorizontalPassStillRunsTheVerticalOne) {
  auto block = indexBlock(1000, 1000);
  Reports r;
  r.cancelAt = 1;  // the first report inside the horizontal pass
  EXPECT_FALSE(glib::mirror(bytesOf(block), 32, true, 1000, 1000, true, true, &Reports::record,
                            reinterpret_cast<std::uintptr_t>(&r), nullptr));
  EXPECT_EQ(r.current, sequence({0, 0, 125, 250, 375}));
  // Rows turned over, but none reversed.
  EXPECT_EQ(block[0], 999u * 1000);
  EXPECT_EQ(block[999], 999u * 1000 + 999);
}

TEST(MirrorProgress, CancelledVerticalPassSkipsTheHorizontalOneAtFourBits) {
  std::vector<std::uint8_t> block(std::size_t{500} * 1000, 0x12);  // 1000 x 1000 at 4 bits
  block[0] = 0x34;
  Reports r;
  r.cancelAt = 1;
  EXPECT_FALSE(glib::mirror(block.data(), 4, true, 1000, 1000, true, true, &Reports::record,
                            reinterpret_cast<std::uintptr_t>(&r), nullptr));
  EXPECT_EQ(r.current, sequence({0}));
  EXPECT_EQ(block[0], 0x34);  // nothing moved
}

TEST(MirrorProgress, MissingBlockStillFramesTheReports) {
  Reports r;
  EXPECT_FALSE(glib::mirror(nullptr, 32, true, 1000, 1000, true, false, &Reports::record,
                            reinterpret_cast<std::uintptr_t>(&r), nullptr));
  EXPECT_EQ(r.current, sequence({}));
  // No flip asked: not even the framing reports.
  Reports none;
  EXPECT_FALSE(glib::mirror(nullptr, 32, true, 1000, 1000, false, false, &Reports::record,
                            reinterpret_cast<std::uintptr_t>(&none), nullptr));
  EXPECT_TRUE(none.current.empty());
}

}  // namespace
