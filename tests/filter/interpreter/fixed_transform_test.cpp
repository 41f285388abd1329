// SPDX-License-Identifier: MIT
// The 16.16 transform both versions read: each value's fraction word comes
// before its whole part, the translation's wholes are double words, and a
// transform that turns the picture over says so.
#include "filter/interpreter/fixed_transform.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "filter/stream/vmem_stream.h"
#include "tests/support/bytes.h"

namespace {

using wpgtest::Bytes;
using wpgtest::cat;
using wpgtest::dword;
using wpgtest::word;

TEST(FixedTransform, ReadsEachPairFractionFirst) {
  Bytes data = cat({word(0x8000), word(2), word(0x4000), word(0xFFFF),          // scale 2.5, -0.75
                    word(0), word(1), word(0xC000), word(0xFFFE),               // skew 1, -1.25
                    word(0x8000), dword(100000), word(0), dword(0xFFFFFFF6)});  // 100000.5, -10
  VMemStream stream(data.data(), static_cast<std::uint32_t>(data.size()));
  glib::FixedTransform t;
  t.readScale(stream);
  t.readSkew(stream);
  t.readTranslation(stream);
  EXPECT_EQ(stream.tell(), data.size());
  EXPECT_EQ(t.sx.value(), 2.5);
  EXPECT_EQ(t.sy.value(), -0.75);
  EXPECT_EQ(t.kx.value(), 1.0);
  EXPECT_EQ(t.ky.value(), -1.25);
  EXPECT_EQ(t.tx.value(), 100000.5);
  EXPECT_EQ(t.ty.value(), -10.0);
  // x' = 2.5 x + y + 100000.5, y' = -1.25 x - 0.75 y - 10
  const GpPointF p = t.apply(2, 4);
  EXPECT_FLOAT_EQ(p.X, 100009.5f);
  EXPECT_FLOAT_EQ(p.Y, -15.5f);
}

TEST(FixedTransform, MirrorsWhenItTurnsThePictureOver) {
  using N = glib::FixedNumber<std::int16_t>;
  const struct {
    const char* name;
    N sx, sy, kx, ky;
    bool mirrors;
  } cases[] = {
      {"identity", {0, 1}, {0, 1}, {}, {}, false},
      {"one scale negative", {0, -1}, {0, 1}, {}, {}, true},
      {"both scales negative: a half turn", {0, -1}, {0, -1}, {}, {}, false},
      {"x and y swapped", {}, {}, {0, 1}, {0, 1}, true},
      {"a quarter turn", {}, {}, {0, -1}, {0, 1}, false},
  };
  for (const auto& c : cases) {
    glib::FixedTransform t;
    t.sx = c.sx;
    t.sy = c.sy;
    t.kx = c.kx;
    t.ky = c.ky;
    EXPECT_EQ(t.mirrors(), c.mirrors) << c.name;
  }
}

}  // namespace
