// SPDX-License-Identifier: MIT
#include "filter/gen/array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using gen::array;

TEST(Array, ConstructionReservesTheInitialSizeExactly) {
  array<unsigned char> a;
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.capacity, 64u);
  EXPECT_EQ(a.initialSize, 64u);
  EXPECT_EQ(a.growStep, 32u);
  EXPECT_NE(a.data, nullptr);

  array<unsigned char> empty(0, 32);
  EXPECT_EQ(empty.capacity, 0u);
  EXPECT_EQ(empty.data, nullptr);
}

TEST(Array, AppendGrowsByTheStepWhenFull) {
  array<std::uint32_t> a;
  for (std::uint32_t i = 0; i < 64; ++i) a.append(i * 3);
  EXPECT_EQ(a.capacity, 64u);
  a.append(999);  // the 65th element
  EXPECT_EQ(a.capacity, 96u);
  EXPECT_EQ(a.count, 65u);
  for (std::uint32_t i = 0; i < 64; ++i) ASSERT_EQ(a[i], i * 3) << i;
  EXPECT_EQ(a[64], 999u);

  array<std::uint32_t> tiny(1, 2);
  for (std::uint32_t i = 0; i < 4; ++i) tiny.append(i);
  EXPECT_EQ(tiny.capacity, 5u);  // 1, then 3, then 5
}

TEST(Array, AppendingAnElementOfTheArrayItselfSurvivesTheMove) {
  array<std::uint64_t> a(1, 1);
  a.append(0x1122334455667788u);
  a.append(a[0]);  // the block moves while the argument points into it
  EXPECT_EQ(a[1], 0x1122334455667788u);
}

TEST(Array, ReserveIsExactAndNeverShrinks) {
  struct Case {
    std::uint32_t count;
    std::uint32_t reserve;
    std::uint32_t capacityAfter;
    std::uint32_t countAfter;
  };
  const Case cases[] = {
      {5, 3, 64, 3},   // smaller: only the count drops
      {5, 64, 64, 5},  // equal: nothing changes
      {5, 65, 65, 5},  // larger: exactly the request
      {0, 1000, 1000, 0},
  };
  for (const Case& c : cases) {
    array<unsigned char> a;
    for (std::uint32_t i = 0; i < c.count; ++i) a.append(static_cast<unsigned char>(i + 1));
    a.reserve(c.reserve);
    EXPECT_EQ(a.capacity, c.capacityAfter) << c.reserve;
    EXPECT_EQ(a.count, c.countAfter) << c.reserve;
    for (std::uint32_t i = 0; i < a.count; ++i) EXPECT_EQ(a[i], i + 1);
  }
}

// Elements so large that no address space holds 2^32 of them.
struct Page {
  unsigned char bytes[65536];
};

TEST(Array, FailedReserveThrowsAndKeepsTheElements) {
  array<Page> a(2, 2);
  a.data[0].bytes[0] = 7;
  a.count = 1;
  Page* before = a.data;
  EXPECT_THROW(a.reserve(0xFFFFFFF0u), gen::genlib_out_of_memory);
  EXPECT_EQ(a.capacity, 2u);
  EXPECT_EQ(a.count, 1u);
  EXPECT_EQ(a.data, before);
  EXPECT_EQ(a[0].bytes[0], 7);
}

TEST(Array, GrowthPastTheCountRangeIsOutOfMemory) {
  array<unsigned char> a(1, 0xFFFFFFFFu);
  a.append(1);
  EXPECT_THROW(a.append(2), gen::genlib_out_of_memory);
  EXPECT_EQ(a.capacity, 1u);
  EXPECT_EQ(a.count, 1u);
}

TEST(Array, IndexAtOrBeyondTheCountThrowsWithIndexAndCount) {
  array<int> a;
  a.append(1);
  a.append(2);
  try {
    a[2];
    FAIL() << "no exception";
  } catch (const gen::genlib_out_of_range& e) {
    EXPECT_EQ(e.index, 2u);
    EXPECT_EQ(e.count, 2u);
  }
  // Within the capacity but past the count is still out of range.
  EXPECT_THROW(a[63], gen::genlib_out_of_range);
  const array<int>& constant = a;
  EXPECT_THROW(constant[5], gen::genlib_error);
  EXPECT_EQ(constant[1], 2);
}

int collectUntilNegative(int* element, void* argument) {
  static_cast<std::vector<int>*>(argument)->push_back(*element);
  return *element < 0 ? 0 : 1;
}

TEST(Array, ForEachStopsAtTheFirstZeroAndReturnsItsIndex) {
  array<int> a;
  std::vector<int> seen;
  EXPECT_EQ(a.forEach(&seen, collectUntilNegative), -1);
  EXPECT_TRUE(seen.empty());

  for (int v : {4, 5, -1, 6}) a.append(v);
  EXPECT_EQ(a.forEach(&seen, collectUntilNegative), 2);
  EXPECT_EQ(seen, (std::vector<int>{4, 5, -1}));

  a[2] = 1;
  seen.clear();
  EXPECT_EQ(a.forEach(&seen, collectUntilNegative), -1);
  EXPECT_EQ(seen.size(), 4u);
}

struct WithDefault {
  int value = 42;
};

TEST(Array, SlotsOfTypesWithADefaultStartFromIt) {
  array<WithDefault> a(2, 2);
  WithDefault w;
  w.value = 1;
  a.append(w);
  a.reserve(8);
  EXPECT_EQ(a[0].value, 1);
  EXPECT_EQ(a.data[5].value, 42);  // unused slot, default-made
}

TEST(Array, CopiesAreIndependent) {
  array<int> a;
  a.append(1);
  array<int> b(a);
  b.append(2);
  b[0] = 9;
  EXPECT_EQ(a.count, 1u);
  EXPECT_EQ(a[0], 1);
  a = b;
  EXPECT_EQ(a.count, 2u);
  EXPECT_EQ(a[0], 9);
  array<int> moved(std::move(b));
  EXPECT_EQ(moved.count, 2u);
  EXPECT_EQ(b.data, nullptr);  // NOLINT: moved-from state is defined
}

}  // namespace
