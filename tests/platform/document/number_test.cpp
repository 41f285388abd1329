// SPDX-License-Identifier: MIT
// Numbers as the document writers write them.
#include "platform/document/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using platform::graphics::document::appendNumber;

std::string number(double v, int decimals) {
  std::string s = "=";
  appendNumber(s, v, decimals);
  return s.substr(1);
}

TEST(DocumentNumber, FixedDecimalsWithoutTrailingZerosOrNegativeZero) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {1.5, 3, "1.5"},        {2.0, 3, "2"},         {0.0004, 3, "0"},
      {-0.0004, 3, "0"},      {-0.0, 2, "0"},        {-1.25, 1, "-1.2"},
      {1e-7, 4, "0"},         {123456.789, 0, "123457"},
      {std::nan(""), 2, "0"}, {std::numeric_limits<double>::infinity(), 2, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(number(c.value, c.decimals), c.expected) << c.value;
}

TEST(DocumentNumber, AHugeValueIsWrittenInFullNotAsZero) {
  const std::string s = number(1e70, 2);
  EXPECT_EQ(s.size(), 71u);
  EXPECT_EQ(s.substr(0, 2), "10");
  EXPECT_EQ(number(-1e300, 4).size(), 302u);
}

}  // namespace
