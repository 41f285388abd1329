// SPDX-License-Identifier: MIT
// Groups: a stack that follows the nesting of group records and leaves the
// drawing of their members alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;

constexpr std::uint8_t kGroup = glib::WPG2::kGroup;
constexpr std::uint16_t kTranslation = glib::WPG2::kFlagTranslation;

Bytes group(std::uint16_t flags = 0) {
  Bytes d = flagsOnly(flags);
  if (flags & kTranslation) {  // moved by (500, 500): must not move the members
    wpgtest::u16(d, 0);
    wpgtest::u32(d, 500);
    wpgtest::u16(d, 0);
    wpgtest::u32(d, 500);
  }
  return d;
}

std::vector<std::uint32_t> remainingCounts(const glib::WPG2& w) {
  std::vector<std::uint32_t> out;
  const auto& groups = w.openGroups();
  for (std::uint32_t i = 0; i < groups.count; ++i) out.push_back(groups[i].remaining);
  return out;
}

TEST(Group, MembersLookExactlyAsWithoutTheGroup) {
  Picture plain;
  Picture grouped;
  grouped.rec(kGroup, group(kTranslation | kFrame), 3);
  for (int x : {10, 20, 30}) {
    plain.polyline(kFrame, {{x, 0}, {x, 100}});
    grouped.polyline(kFrame, {{x, 0}, {x, 100}});
  }
  auto a = load(plain.bytes());
  auto b = load(grouped.bytes());
  ASSERT_TRUE(a->ok);
  ASSERT_TRUE(b->ok);
  EXPECT_EQ(b->wpg2().openGroups().count, 0u);
  const auto opsA = a->ops();
  EXPECT_EQ(opsA.size(), 3u);
  EXPECT_EQ(opsA, b->ops());
}

// Records after the start record: 'g' with its member count, or 'l' for a line.
struct CountdownCase {
  const char* name;
  std::vector<std::pair<char, std::uint32_t>> records;
  std::vector<std::uint32_t> remaining;  // of the groups still open, outermost first
};

class GroupCountdown : public testing::TestWithParam<CountdownCase> {};

TEST_P(GroupCountdown, OnlyTheInnermostGroupCountsDown) {
  Picture f;
  for (const auto& [kind, count] : GetParam().records) {
    if (kind == 'g')
      f.rec(kGroup, group(), count);
    else
      f.polyline(kFrame, {{10, 0}, {10, 100}});
  }
  auto l = load(f.bytes());
  ASSERT_TRUE(l->ok);
  EXPECT_EQ(remainingCounts(l->wpg2()), GetParam().remaining);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupCountdown,
    testing::Values(
        CountdownCase{"ClosedAfterItsLastMember", {{'g', 3}, {'l', 0}, {'l', 0}, {'l', 0}}, {}},
        CountdownCase{"WithoutMembersClosesAtOnce", {{'g', 0}}, {}},
        // The outer group does not count while the inner one is open, so it
        // outlives the members it announced.
        CountdownCase{"NestedInnerHoldsTheOuter", {{'g', 2}, {'g', 1}, {'l', 0}, {'l', 0}}, {1}},
        CountdownCase{
            "NestedBothClosed", {{'g', 3}, {'g', 1}, {'l', 0}, {'l', 0}, {'l', 0}, {'l', 0}}, {}}),
    [](const testing::TestParamInfo<CountdownCase>& param) { return param.param.name; });

TEST(Group, DeepNestingGrowsTheStackPastItsInitialSize) {
  // Each group holds the next one; the innermost holds a line.
  Picture f;
  constexpr std::uint32_t kDepth = 200;
  for (std::uint32_t i = 0; i < kDepth; ++i) f.rec(kGroup, group(), 1);
  f.polyline(kFrame, {{10, 0}, {10, 100}});
  auto l = load(f.bytes());
  ASSERT_TRUE(l->ok);
  const auto remaining = remainingCounts(l->wpg2());
  // The line closed the innermost group; the others, covered by the next
  // one before their member was done, still wait for it.
  ASSERT_EQ(remaining.size(), kDepth - 1);
  for (std::uint32_t r : remaining) EXPECT_EQ(r, 1u);
  EXPECT_EQ(l->ops("drawPath").size(), 1u);
}

}  // namespace
