// SPDX-License-Identifier: MIT
// The end behaviour every reading stream shares (the file stream, the
// memory stream and the host's own): one table of steps, each with the
// exact value, end state and position it leaves, run against each stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/stream/vstream.h"

namespace streamtest {

enum class Op { Seek, Byte, Word, Dword, Qword, Read, Line, Size };

struct Step {
  Op op;
  std::int64_t a = 0;          // seek: offset; read: item size; line: capacity
  std::int64_t b = 0;          // seek: origin; read: count
  std::string result;          // the answer as text ("true", "0x0201", "2", "ab\r", "null")
  bool atEnd = false;          // eof() afterwards
  std::uint32_t position = 0;  // tell() afterwards
};

struct EndCase {
  const char* what;
  std::string bytes;
  std::vector<Step> steps;
};

inline const std::vector<EndCase>& endCases() {
  static const std::vector<EndCase> cases = {
      {"seek past the end is accepted; reads there find nothing",
       "\x01\x02\x03\x04",
       {{Op::Seek, 10, 0, "true", false, 10},
        {Op::Byte, 0, 0, "0x0", true, 10},
        {Op::Read, 1, 4, "0", true, 10},
        {Op::Seek, 0, 2, "true", false, 4},
        {Op::Seek, 1, 2, "true", false, 5},
        {Op::Seek, -6, 1, "false", false, 5},   // before the start
        {Op::Seek, 0, 3, "false", false, 5}}},  // no such origin
      {"reading up to the last byte is not the end",
       "\x34\x12",
       {{Op::Word, 0, 0, "0x1234", false, 2}, {Op::Byte, 0, 0, "0x0", true, 2}}},
      {"a short value takes what is left and is 0",
       "\x01\x02\x03\x04\x05",
       {{Op::Seek, 2, 0, "true", false, 2},
        {Op::Dword, 0, 0, "0x0", true, 5},
        {Op::Seek, 0, 0, "true", false, 0},
        {Op::Word, 0, 0, "0x201", false, 2},
        {Op::Word, 0, 0, "0x403", false, 4},
        {Op::Qword, 0, 0, "0x0", true, 5}}},
      {"a short read copies whole items and the part of the last",
       "abcdefghij",
       {{Op::Seek, 1, 0, "true", false, 1},
        {Op::Read, 4, 3, "2", true, 10},
        {Op::Seek, 2, 0, "true", false, 2},
        {Op::Read, 0, 5, "0", false, 2},  // nothing asked: nothing changes
        {Op::Read, 1, 8, "8", false, 10}}},
      {"size is a question only: it keeps the end state and the position",
       "\x09\x08\x07",
       {{Op::Read, 1, 4, "3", true, 3}, {Op::Size, 0, 0, "3", true, 3}}},
      {"lines end with CR or LF, a pair being one break; none at the end",
       "ab\r\ncd",
       {{Op::Line, 16, 0, "ab\r", false, 4},
        {Op::Line, 16, 0, "cd", true, 6},
        {Op::Line, 16, 0, "null", true, 6},
        {Op::Seek, 0, 0, "true", false, 0},
        {Op::Line, 3, 0, "ab", false, 2},  // capacity - 1 bytes at a time
        {Op::Line, 1, 0, "null", false, 2}}},
      {"an empty source",
       "",
       {{Op::Byte, 0, 0, "0x0", true, 0},
        {Op::Line, 8, 0, "null", true, 0},
        {Op::Size, 0, 0, "0", true, 0}}},
  };
  return cases;
}

inline std::string hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

// Runs one case's steps on stream, which holds the case's bytes at
// position 0; label names the stream in failures.
inline void runSteps(VStream& stream, const EndCase& c, const std::string& label) {
  int n = 0;
  for (const Step& s : c.steps) {
    ++n;
    std::string result;
    switch (s.op) {
      case Op::Seek:
        result =
            stream.seek(static_cast<std::int32_t>(s.a), static_cast<int>(s.b)) ? "true" : "false";
        break;
      case Op::Byte: result = hex(stream.readByte()); break;
      case Op::Word: result = hex(stream.readWord()); break;
      case Op::Dword: result = hex(stream.readDword()); break;
      case Op::Qword: result = hex(stream.readQword()); break;
      case Op::Read: {
        std::vector<char> out(64);
        result = std::to_string(stream.read(out.data(), static_cast<std::uint32_t>(s.a),
                                            static_cast<std::uint32_t>(s.b)));
        break;
      }
      case Op::Line: {
        char line[64];
        const char* got = stream.readLine(line, static_cast<std::uint32_t>(s.a));
        result = got != nullptr ? std::string(got) : "null";
        break;
      }
      case Op::Size: result = std::to_string(stream.size()); break;
    }
    const std::string where = label + ", " + c.what + ", step " + std::to_string(n);
    EXPECT_EQ(result, s.result) << where;
    EXPECT_EQ(stream.eof(), s.atEnd) << where;
    EXPECT_EQ(stream.tell(), s.position) << where;
  }
}

}  // namespace streamtest
