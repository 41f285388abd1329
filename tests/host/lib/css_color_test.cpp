// SPDX-License-Identifier: MIT
// --background reads colours as CSS does.
#include <gtest/gtest.h>

#include "host/lib/css_color.h"

namespace {

TEST(CssColor, ReadsEveryNotation) {
  const struct {
    const char* text;
    std::uint32_t argb;
  } cases[] = {
      {"white", 0xFFFFFFFF},
      {"Teal", 0xFF008080},
      {"rebeccapurple", 0xFF663399},
      {" aliceblue ", 0xFFF0F8FF},
      {"yellowgreen", 0xFF9ACD32},
      {"transparent", 0x00000000},
      {"none", 0x00000000},  // pixwright's own word before it read CSS
      {"#abc", 0xFFAABBCC},
      {"#abcd", 0xDDAABBCC},
      {"#12aB34", 0xFF12AB34},
      {"#12ab3480", 0x8012AB34},  // CSS puts alpha last
      {"rgb(255, 0, 128)", 0xFFFF0080},
      {"rgb(255 0 128)", 0xFFFF0080},
      {"rgba(0, 0, 255, 0.5)", 0x800000FF},
      {"rgb(0 0 255 / 50%)", 0x800000FF},
      {"rgb(100%, 50%, 0%)", 0xFFFF8000},
      {"rgb(300, -5, 0)", 0xFFFF0000},  // clamped, as CSS does
      {"hsl(120, 100%, 25%)", 0xFF008000},
      {"hsl(0 100% 50%)", 0xFFFF0000},
      {"hsla(240, 100%, 50%, 0.25)", 0x400000FF},
  };
  for (const auto& c : cases) {
    const auto got = host::parseCssColor(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.argb) << c.text;
  }
}

TEST(CssColor, RefusesWhatCssDoesNot) {
  // clang-format off
  for (const char* bad :
       {"", "#", "#12", "#12345", "#12345g", "#123456789", "12ab34", "mauve", "blue-ish",
        "rgb(1, 2)", "rgb(1, 2, 3, 4, 5)", "rgb(1 2, 3)", "rgb(1, 2 3)", "rgb(1 2 3 4)",
        "rgb(10%, 2, 3)", "rgb(a, b, c)", "rgb(1, 2, 3", "hsl(1, 2, 3)", "cmyk(0, 0, 0, 0)",
        "rgb(1 2 / 3 / 4)"}) {
    // clang-format on
    EXPECT_FALSE(host::parseCssColor(bad)) << bad;
  }
}

}  // namespace
