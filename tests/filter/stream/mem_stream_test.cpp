// SPDX-License-Identifier: MIT
#include "filter/stream/vmem_stream.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::int32_t formatted(VStream& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::int32_t formatted(VStream& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::int32_t n = s.writeFormatted(format, args);
  va_end(args);
  return n;
}

TEST(MemStream, SeekBoundsAndOrigins) {
  Bytes data(10, 0xAB);
  struct Case {
    std::uint32_t from;
    std::int32_t offset;
    int origin;
    bool ok;
    std::uint32_t position;  // after the seek
  };
  const Case cases[] = {
      {0, 10, 0, true, 10},  // exactly the end
      {0, 11, 0, true, 11},  // past it, as in a file: reads there find nothing
      {4, -5, 1, false, 4},  // before the start
      {4, -4, 1, true, 0},
      {4, 3, 1, true, 7},
      {4, 0, 2, true, 10},
      {4, -10, 2, true, 0},
      {4, 1, 2, true, 11},
      {4, 0, 3, false, 4},  // no such origin
      {4, INT32_MIN, 1, false, 4},
      {INT32_MAX, INT32_MAX, 1, true, 0xFFFFFFFEu},  // the last 32-bit positions
  };
  for (const Case& c : cases) {
    VMemStream s(data.data(), 10);
    ASSERT_TRUE(s.seek(static_cast<std::int32_t>(c.from), 0));
    EXPECT_EQ(s.seek(c.offset, c.origin), c.ok) << c.from << " " << c.offset << " " << c.origin;
    EXPECT_EQ(s.tell(), c.position) << c.from << " " << c.offset << " " << c.origin;
  }
  // Positions are 32-bit: none beyond.
  VMemStream s(data.data(), 10);
  ASSERT_TRUE(s.seek(INT32_MAX, 0));
  ASSERT_TRUE(s.seek(INT32_MAX, 1));
  EXPECT_TRUE(s.seek(1, 1));
  EXPECT_FALSE(s.seek(1, 1));
  EXPECT_EQ(s.tell(), UINT32_MAX);
}

TEST(MemStream, ShortMultiByteReadsTakeWhatIsLeft) {
  struct Case {
    Bytes data;
    int width;  // 1, 2, 4 or 8
    std::uint64_t value;
    bool atEnd;
    std::uint32_t position;
  };
  const Case cases[] = {
      {{1, 2, 3}, 4, 0, true, 3},
      {{1, 2, 3, 4}, 4, 0x04030201, false, 4},
      {{1, 2}, 2, 0x0201, false, 2},
      {{1}, 2, 0, true, 1},
      {{}, 1, 0, true, 0},
      {{1, 2, 3, 4, 5, 6, 7}, 8, 0, true, 7},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8, 0x0807060504030201, false, 8},
  };
  for (const Case& c : cases) {
    Bytes copy = c.data;
    VMemStream s(copy.data(), static_cast<std::uint32_t>(copy.size()));
    std::uint64_t v = 0;
    switch (c.width) {
      case 1: v = s.readByte(); break;
      case 2: v = s.readWord(); break;
      case 4: v = s.readDword(); break;
      default: v = s.readQword(); break;
    }
    EXPECT_EQ(v, c.value) << c.data.size() << "/" << c.width;
    EXPECT_EQ(s.eof(), c.atEnd) << c.data.size() << "/" << c.width;
    EXPECT_EQ(s.tell(), c.position) << c.data.size() << "/" << c.width;
  }
}

TEST(MemStream, EndStateAfterAShortReadAndItsClearing) {
  Bytes data = {0x11, 0x22, 0x33};
  VMemStream s(data.data(), 3);
  EXPECT_EQ(s.readDword(), 0u);
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(s.readByte(), 0);  // the short read took the three bytes
  ASSERT_TRUE(s.seek(0, 0));
  EXPECT_FALSE(s.eof());
  EXPECT_EQ(s.readByte(), 0x11);

  Bytes two = {0x34, 0x12};
  VMemStream w(two.data(), 2);
  EXPECT_EQ(w.readWord(), 0x1234);
  EXPECT_FALSE(w.eof());  // reading up to the last byte is not the end
  EXPECT_EQ(w.readByte(), 0);
  EXPECT_TRUE(w.eof());

  ASSERT_TRUE(w.seek(0, 2));
  EXPECT_EQ(w.readByte(), 0);
  EXPECT_TRUE(w.eof());
}

TEST(MemStream, ReadCountsWholeItems) {
  Bytes data(10);
  for (int i = 0; i < 10; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
  VMemStream s(data.data(), 10);
  std::uint8_t out[12] = {};
  EXPECT_EQ(s.read(out, 4, 3), 2u);  // 10 of the 12 bytes: two whole items
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(s.tell(), 10u);
  EXPECT_EQ(out[9], 10);  // the partial last item is copied too
  EXPECT_EQ(out[10], 0);

  ASSERT_TRUE(s.seek(2, 0));
  EXPECT_EQ(s.read(out, 0, 5), 0u);  // nothing asked: nothing changes
  EXPECT_EQ(s.read(out, 5, 0), 0u);
  EXPECT_EQ(s.tell(), 2u);
  EXPECT_FALSE(s.eof());
  EXPECT_EQ(s.read(out, 1, 8), 8u);
  EXPECT_FALSE(s.eof());
}

TEST(MemStream, ReadWithAHugeItemCountDoesNotWrap) {
  Bytes data(16, 7);
  VMemStream s(data.data(), 16);
  std::uint8_t out[16];
  // 0x10 x 0x10000000 wraps to 0 in 32 bits; it must read as "too much".
  EXPECT_EQ(s.read(out, 0x10, 0x10000000), 1u);
  EXPECT_TRUE(s.eof());
}

TEST(MemStream, BigEndianReversesEach32BitHalf) {
  Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
  VMemStream s(data.data(), 8);
  s.bigEndian = true;
  EXPECT_EQ(s.readWord(), 0x0102);
  ASSERT_TRUE(s.seek(0, 0));
  EXPECT_EQ(s.readDword(), 0x01020304u);
  ASSERT_TRUE(s.seek(0, 0));
  EXPECT_EQ(s.readQword(), 0x0506070801020304u);
}

TEST(MemStream, ReadLine) {
  struct Case {
    std::string data;
    std::uint32_t capacity;
    std::vector<std::string> lines;  // successive results
    std::string rest;                // what a plain read finds next
  };
  const Case cases[] = {
      {"ab\r\ncd", 16, {"ab\r", "cd"}, ""},
      {"ab\n\ncd", 16, {"ab\n", "cd"}, ""},  // the second break is dropped
      {"ab\nxcd", 16, {"ab\n"}, "xcd"},      // any other byte stays
      {"abcdef", 4, {"abc", "def"}, ""},     // capacity - 1 bytes at a time
      {"ab\r", 8, {"ab\r"}, ""},
  };
  for (const Case& c : cases) {
    std::string copy = c.data;
    VMemStream s(reinterpret_cast<std::uint8_t*>(copy.data()),
                 static_cast<std::uint32_t>(copy.size()));
    char line[64];
    for (const std::string& expected : c.lines) {
      ASSERT_EQ(s.readLine(line, c.capacity), line) << c.data;
      EXPECT_EQ(std::string(line), expected) << c.data;
    }
    char rest[16] = {};
    s.read(rest, 1, sizeof rest - 1);
    EXPECT_EQ(std::string(rest), c.rest) << c.data;
  }
  Bytes one = {'x'};
  VMemStream s(one.data(), 1);
  char line[4];
  EXPECT_EQ(s.readLine(line, 1), nullptr);
  EXPECT_EQ(s.tell(), 0u);
  // At the end of data there is no line, as from a file.
  ASSERT_EQ(s.readLine(line, sizeof line), line);
  EXPECT_EQ(s.readLine(line, sizeof line), nullptr);
  EXPECT_TRUE(s.eof());
}

TEST(MemStream, WritesIntoACallersBlockNeverGrowIt) {
  Bytes block(10, 0);
  VMemStream s(block.data(), 10);
  ASSERT_TRUE(s.seek(8, 0));
  const std::uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(s.write(six, 1, 6), 2u);
  EXPECT_EQ(s.size(), 10u);
  EXPECT_EQ(block[8], 1);
  EXPECT_EQ(block[9], 2);
  s.writeByte(9);  // at the end: dropped
  EXPECT_EQ(s.tell(), 10u);
  EXPECT_EQ(s.detach(), nullptr);
  s.close();
  EXPECT_EQ(s.size(), 10u);  // a caller's block is left as it was
  EXPECT_EQ(s.write(nullptr, 1, 1), 0u);
}

struct Heap {
  static inline int allocs = 0;
  static inline int frees = 0;
  static inline bool refuse = false;
  static void* alloc(std::uint32_t n) {
    if (refuse) return nullptr;
    ++allocs;
    return std::malloc(n);
  }
  static void release(void* p) {
    ++frees;
    std::free(p);
  }
  static void reset() { allocs = frees = 0, refuse = false; }
};

TEST(MemStream, OwnedBlockGrowsByAtLeastTheStep) {
  struct Case {
    std::uint32_t capacity;
    std::uint32_t step;
    std::uint32_t before;  // bytes written first
    std::uint32_t write;   // then one write of this many
    std::uint32_t capacityAfter;
  };
  const Case cases[] = {
      {65535, 65535, 0, 70000, 131070},  // the write needs less than a step
      {16, 4, 12, 10, 22},               // the write needs more than a step
      {16, 4, 16, 1, 20},
      {16, 4, 0, 16, 16},  // fits exactly: no growth
  };
  for (bool withRealloc : {true, false}) {
    for (const Case& c : cases) {
      Heap::reset();
      VMemStream s(Heap::alloc, Heap::release, withRealloc ? VMemStream::runtimeRealloc : nullptr,
                   c.step, c.capacity);
      EXPECT_TRUE(s.bad());  // nothing written yet
      std::vector<std::uint8_t> first(c.before, 0x5A), more(c.write);
      for (std::uint32_t i = 0; i < c.write; ++i) more[i] = static_cast<std::uint8_t>(i);
      if (c.before != 0) {
        ASSERT_EQ(s.write(first.data(), 1, c.before), c.before);
      }
      EXPECT_EQ(s.write(more.data(), 1, c.write), c.write);
      EXPECT_EQ(s.capacity, c.capacityAfter);
      EXPECT_EQ(s.size(), c.before + c.write);
      EXPECT_EQ(s.tell(), c.before + c.write);
      EXPECT_FALSE(s.error());
      ASSERT_TRUE(s.seek(0, 0));
      std::vector<std::uint8_t> back(c.before + c.write);
      ASSERT_EQ(s.read(back.data(), 1, static_cast<std::uint32_t>(back.size())), back.size());
      for (std::uint32_t i = 0; i < c.before; ++i) ASSERT_EQ(back[i], 0x5A);
      for (std::uint32_t i = 0; i < c.write; ++i)
        ASSERT_EQ(back[c.before + i], static_cast<std::uint8_t>(i));
    }
  }
}

TEST(MemStream, FailedGrowthFailsThisAndEveryLaterWrite) {
  Heap::reset();
  VMemStream s(Heap::alloc, Heap::release, nullptr, 4, 4);
  ASSERT_EQ(s.write("abcd", 1, 4), 4u);
  Heap::refuse = true;
  EXPECT_EQ(s.write("ef", 1, 2), 0u);
  EXPECT_TRUE(s.error());
  Heap::refuse = false;
  EXPECT_EQ(s.write("g", 1, 1), 0u);
  // What was written before the failure is still there.
  ASSERT_TRUE(s.seek(0, 0));
  EXPECT_EQ(s.readDword(), 0x64636261u);

  Heap::refuse = true;
  VMemStream none(Heap::alloc, Heap::release, nullptr, 4, 4);
  EXPECT_TRUE(none.error());
  EXPECT_EQ(none.write("a", 1, 1), 0u);
  Heap::refuse = false;
}

TEST(MemStream, DetachHandsTheBlockOverAndCloseReleasesNothing) {
  Heap::reset();
  std::uint8_t* block = nullptr;
  {
    VMemStream s(Heap::alloc, Heap::release, nullptr, 8, 8);
    s.writeDword(0xDDCCBBAA);
    s.writeWord(0x1234);
    s.writeByte(0x77);
    block = s.detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(s.size(), 7u);  // the length stays with the stream
    s.close();
  }
  EXPECT_EQ(Heap::frees, 0);
  EXPECT_EQ(block[0], 0xAA);
  EXPECT_EQ(block[4], 0x34);
  EXPECT_EQ(block[6], 0x77);
  Heap::release(block);

  VMemStream owned(Heap::alloc, Heap::release, nullptr, 8, 8);
  owned.writeByte(1);
  owned.close();
  EXPECT_EQ(Heap::frees, 2);
  EXPECT_EQ(owned.size(), 0u);
  EXPECT_TRUE(owned.bad());
}

TEST(MemStream, WriteStringAndFormatted) {
  VMemStream s(VMemStream::runtimeAlloc, VMemStream::runtimeFree, VMemStream::runtimeRealloc, 16,
               16);
  EXPECT_EQ(s.writeString("hello "), 6);
  EXPECT_EQ(formatted(s, "%d-%s", 42, "x"), 4);
  ASSERT_TRUE(s.seek(0, 0));
  char text[16] = {};
  s.read(text, 1, 10);
  EXPECT_STREQ(text, "hello 42-x");

  const std::string tooLong(1100, 'z');
  const std::uint32_t before = s.size();
  EXPECT_LT(formatted(s, "%s", tooLong.c_str()), 0);
  EXPECT_EQ(s.size(), before);  // nothing written
  EXPECT_EQ(formatted(s, "%s", std::string(1024, 'q').c_str()), 1024);
  EXPECT_EQ(s.size(), before + 1024);
}

TEST(MemStream, ModificationTimeAndOpenAreInert) {
  Bytes data = {1};
  VMemStream s(data.data(), 1);
  EXPECT_EQ(s.modTime(), 0);
  EXPECT_TRUE(s.open("no such file", "rb"));
  EXPECT_EQ(s.readByte(), 1);
}

}  // namespace
