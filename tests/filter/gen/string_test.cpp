// SPDX-License-Identifier: MIT
#include "filter/gen/string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gen::string;
using gen::wide_string;

TEST(String, NeverAssignedIsEmptyWithATerminatorInStorage) {
  string s;
  EXPECT_EQ(s.count, 0u);
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(s.capacity, 64u);
  ASSERT_NE(s.data, nullptr);
  EXPECT_EQ(s.data[0], '\0');
  EXPECT_STREQ(s.c_str(), "");
}

TEST(String, ConstructionFromText) {
  struct Case {
    const char* text;
    std::uint32_t count;
    std::uint32_t capacity;
  };
  const std::string hundred(100, 'h');
  const Case cases[] = {
      {"", 1, 64},
      {"abc", 4, 64},
      {"0123456789012345678901234567890123456789012345678901234567890", 62, 64},
      {hundred.c_str(), 101, 101},  // grows to exactly length + 1
  };
  for (const Case& c : cases) {
    string s(c.text);
    EXPECT_EQ(s.count, c.count) << c.text;
    EXPECT_EQ(s.length(), c.count - 1) << c.text;
    EXPECT_EQ(s.capacity, c.capacity) << c.text;
    EXPECT_STREQ(s.c_str(), c.text);
  }
}

TEST(String, AssignReplacesTheWholeContent) {
  string s("a longer first text");
  s.assign("ab");
  EXPECT_STREQ(s.c_str(), "ab");
  EXPECT_EQ(s.count, 3u);
  s.assign("xyz123", 3);
  EXPECT_STREQ(s.c_str(), "xyz");
  string other("copied");
  s.assign(other);
  EXPECT_STREQ(s.c_str(), "copied");
  s.assign(s);  // self-assignment keeps the text
  EXPECT_STREQ(s.c_str(), "copied");
  s.assign("");
  EXPECT_EQ(s.count, 1u);
  EXPECT_STREQ(s.c_str(), "");
}

TEST(String, EmptyAssignOnAStringWithoutStorageAllocatesOneElement) {
  string s;
  s.reserve(0);
  gen::string moved(std::move(s));  // s now has no block at all
  s.assign("");
  EXPECT_EQ(s.capacity, 1u);
  EXPECT_EQ(s.count, 1u);
  EXPECT_STREQ(s.c_str(), "");
}

TEST(String, ConcatenationJoinsIntoAFreshString) {
  string s("abcde");
  string joined = s + "; mirror";
  EXPECT_EQ(joined.length(), 13u);
  EXPECT_STREQ(joined.c_str(), "abcde; mirror");
  EXPECT_EQ(joined.capacity, 64u);
  EXPECT_STREQ(s.c_str(), "abcde");
  EXPECT_STREQ((s + "").c_str(), "abcde");
  EXPECT_STREQ((string() + "x").c_str(), "x");
}

TEST(String, AppendChars) {
  string s("ab");
  s.appendChars(3, 'x');
  EXPECT_STREQ(s.c_str(), "abxxx");
  EXPECT_EQ(s.count, 6u);
  s.appendChars(0, 'y');
  EXPECT_EQ(s.count, 6u);

  string fresh;
  fresh.appendChars(3, 'x');
  EXPECT_STREQ(fresh.c_str(), "xxx");
  EXPECT_EQ(fresh.count, 4u);
}

TEST(String, TrimsRemoveCodesUpTo32Only) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {" \tab", "ab", " \tab"},
      {"ab \r\n", "ab \r\n", "ab"},
      {"   ", "", ""},
      {"\xA0"
       "ab\xA0",
       "\xA0"
       "ab\xA0",
       "\xA0"
       "ab\xA0"},  // 0xA0 is not blank
      {"\x01x\x20", "x\x20", "\x01x"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    string l(c.text);
    l.trimLeft();
    EXPECT_STREQ(l.c_str(), c.left) << '"' << c.text << '"';
    EXPECT_EQ(l.count, std::string(c.left).size() + 1);
    string r(c.text);
    r.trimRight();
    EXPECT_STREQ(r.c_str(), c.right) << '"' << c.text << '"';
    EXPECT_EQ(r.count, std::string(c.right).size() + 1);
  }
  string never;
  never.trimLeft();
  never.trimRight();
  EXPECT_EQ(never.count, 0u);
}

TEST(String, SetLengthOfWideStringsTerminatesAndKeepsThePrefix) {
  wide_string w;
  const unsigned short hi[] = {'h', 'i', 0};
  w.assign(hi);
  w.setLength(100);
  EXPECT_EQ(w.count, 101u);
  EXPECT_EQ(w.capacity, 101u);
  EXPECT_EQ(w.data[0], 'h');
  EXPECT_EQ(w.data[1], 'i');
  EXPECT_EQ(w.data[100], 0);
  w.setLength(1);
  EXPECT_EQ(w.length(), 1u);
  EXPECT_EQ(w.capacity, 101u);
}

TEST(String, LayoutMatchesTheArrayItExtends) {
  // A string adds no fields: the host reads it as the array it is.
  EXPECT_EQ(sizeof(string), sizeof(gen::array<char>));
#if UINTPTR_MAX == 0xFFFFFFFF
  EXPECT_EQ(sizeof(string), 24u);
#endif
}

}  // namespace
