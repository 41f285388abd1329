// SPDX-License-Identifier: MIT
// Inches to screen pixels: truncated, and held within the size fields'
// range whatever resolution a host sets.
#include "filter/interpreter/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(ScreenPixels, TruncatesAndClampsToTheFieldsRange) {
  struct Case {
    double inches;
    int dpi;
    std::int32_t pixels;
  };
  const Case cases[] = {
      {1.0, 96, 96},
      {65535 * glib::kInchesPerUnit, 96, 5242},  // the widest version-1 extent
      {0.999, 96, 95},                           // truncated, not rounded
      {65535 * glib::kInchesPerUnit, 1 << 30, INT32_MAX},
      {1e300, 96, INT32_MAX},
      {-1.0, 96, 0},
      {std::numeric_limits<double>::quiet_NaN(), 96, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glib::screenPixels(c.inches, c.dpi), c.pixels) << c.inches << " in at " << c.dpi;
}

TEST(FixedValue, IsTheWholePartPlusTheFraction) {
  EXPECT_EQ(glib::fixedValue(1, 0), 1.0);
  EXPECT_EQ(glib::fixedValue(-2, 0x8000), -1.5);
  EXPECT_EQ(glib::fixedValue(0, 0xFFFF), 65535.0 / 65536.0);
}

}  // namespace
