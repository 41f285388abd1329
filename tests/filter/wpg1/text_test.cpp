// SPDX-License-Identifier: MIT
// Version-1 text: attributes and their defaults, font size and family,
// colour, anchor and alignment, and the conversion of the text bytes.
#include <gtest/gtest.h>

#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/text/text_encoding.h"
#include "platform/system/windows.h"
#include "tests/filter/wpg1/wpg1_fixture.h"
#include "tests/support/wpg_builder.h"

namespace wpg1test {
namespace {

class Wpg1Text : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text record takes the user's locale from the environment.
    const char* old = std::getenv("LC_ALL");
    hadLocale_ = old != nullptr;
    if (hadLocale_) oldLocale_ = old;
    setenv("LC_ALL", "C", 1);
  }
  void TearDown() override {
    if (hadLocale_) {
      setenv("LC_ALL", oldLocale_.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    std::setlocale(LC_ALL, "C");
    platform::system::setScreenResolution(96, 96);
  }

  // The one drawString line of a picture with these records.
  static std::string drawn(Picture p) {
    Loaded run(p.bytes());
    EXPECT_TRUE(run.ok);
    const auto ops = run.ops("drawString");
    EXPECT_EQ(ops.size(), 1u) << run.dump();
    return ops.empty() ? std::string() : ops[0];
  }

 private:
  bool hadLocale_ = false;
  std::string oldLocale_;
};

TEST_F(Wpg1Text, UsesReadableDefaultsBeforeAnyAttributes) {
  // 200 units at 96 dots per inch: 150 pixels; font 0; colour 0; near/near.
  const std::string op = drawn(Picture(1000, 1000).text(100, 200, "Hi"));
  EXPECT_TRUE(hasAll(op, {"text=\"Hi\"", "em=150 ", "style=0", "brush=solid(#ff000000)"})) << op;
}

TEST_F(Wpg1Text, SizesTheFontForTheScreen) {
  struct Case {
    int height, dpi;
    const char* em;
  };
  for (const Case c : {Case{1200, 96, "em=900 "}, Case{5, 96, "em=4 "}, Case{1200, 120, "em=720 "},
                       Case{0, 96, "em=0 "}}) {
    platform::system::setScreenResolution(c.dpi, c.dpi);
    Picture p(1000, 1000);
    p.rec(W::kGraphicsTextAttributes,
          textAttributes(static_cast<std::uint16_t>(c.height), 0, 0, 0, 0));
    p.text(10, 10, "A");
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok);
    const auto ops = run.ops("drawString");
    if (c.height == 0) {
      // A font of size 0 cannot be made: nothing the platform accepts is drawn.
      for (const std::string& op : ops) EXPECT_TRUE(hasAll(op, {c.em})) << op;
      continue;
    }
    ASSERT_EQ(ops.size(), 1u) << c.height << "\n" << run.dump();
    EXPECT_TRUE(hasAll(ops[0], {c.em})) << c.height << " at " << c.dpi << ": " << ops[0];
  }
}

TEST_F(Wpg1Text, ChoosesTheFamilyByFontIdentifier) {
  struct Case {
    int fontId;
    const char* family;
  };
  // Courier, Helv and Times, as the platform resolves them to installed fonts.
  for (const Case c : {Case{0x0DF0, "Liberation Mono"}, Case{0x1150, "Liberation Sans"},
                       Case{0, "Liberation Serif"}, Case{1234, "Liberation Serif"}}) {
    Picture p(1000, 1000);
    p.rec(W::kGraphicsTextAttributes,
          textAttributes(200, static_cast<std::uint16_t>(c.fontId), 0, 0, 0));
    p.text(10, 10, "A");
    const std::string op = drawn(p);
    EXPECT_TRUE(hasAll(op, {std::string("family=\"") + c.family})) << c.fontId << ": " << op;
  }
}

TEST_F(Wpg1Text, ResolvesItsColourWhenDrawn) {
  Picture p(1000, 1000);
  p.rec(W::kGraphicsTextAttributes, textAttributes(200, 0, 0, 0, 12));
  p.text(10, 10, "A");
  EXPECT_TRUE(hasAll(drawn(p), {"brush=solid(#ffff5555)"}));

  // A ColorMap between the attributes and the text changes the text's colour.
  Picture later(1000, 1000);
  later.rec(W::kGraphicsTextAttributes, textAttributes(200, 0, 0, 0, 12));
  later.rec(W::kColorMap, cat({words({12, 13}), Bytes{1, 2, 3}}));
  later.text(10, 10, "A");
  EXPECT_TRUE(hasAll(drawn(later), {"brush=solid(#ff010203)"}));
}

TEST_F(Wpg1Text, AnchorsAtTheFlippedPointUnderTheIdentity) {
  // Height 1000: the file point (100, 200) is (100, 800) of the picture,
  // and the glyphs are drawn upright under the identity transform, which is
  // in force again for the figure after the text.
  Picture p(1000, 1000);
  p.text(100, 200, "Hi").rec(W::kLine, words({1, 1, 5, 5}));
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops("drawString").size(), 1u);
  EXPECT_TRUE(hasAll(run.ops("drawString")[0], {"at=[100 800 ", "transform=[1 0 0 1 0 0]"}))
      << run.ops("drawString")[0];
  EXPECT_TRUE(hasAll(run.ops("drawLine")[0], {"transform=[1 0 0 -1 0 1000]"}));
}

// Ink around the anchor (500, 500): how many dark pixels in each quadrant.
struct Quadrants {
  int upLeft = 0, upRight = 0, downLeft = 0, downRight = 0;
};

Quadrants inkAround(std::uint8_t hAlign, std::uint8_t vAlign) {
  Picture p(1000, 1000);
  p.fill(1, 15).rectangle(0, 0, 1000, 1000);
  p.rec(W::kGraphicsTextAttributes, textAttributes(240, 0x1150, hAlign, vAlign, 0));
  p.text(500, 500, "HH");
  Loaded run(p.bytes());
  EXPECT_TRUE(run.ok);
  Quadrants q;
  for (int y = 300; y < 700; y += 2)
    for (int x = 250; x < 750; x += 2) {
      if (colorDistance(run.at(x, y), 0xFF000000) > 100) continue;
      if (y < 500) {
        (x < 500 ? q.upLeft : q.upRight)++;
      } else {
        (x < 500 ? q.downLeft : q.downRight)++;
      }
    }
  return q;
}

TEST_F(Wpg1Text, AlignsNearCentreOrFarOfTheAnchor) {
  const Quadrants nearNear = inkAround(0, 0);  // top-left corner at the anchor
  EXPECT_GT(nearNear.downRight, 100);
  EXPECT_EQ(nearNear.upLeft + nearNear.upRight + nearNear.downLeft, 0);

  const Quadrants centred = inkAround(1, 1);
  EXPECT_GT(centred.upLeft, 20);
  EXPECT_GT(centred.upRight, 20);
  EXPECT_GT(centred.downLeft, 20);
  EXPECT_GT(centred.downRight, 20);

  const Quadrants far = inkAround(7, 2);  // any code above 1 is far
  EXPECT_GT(far.upLeft, 100);
  EXPECT_EQ(far.upRight + far.downLeft + far.downRight, 0);
}

// A GraphicsTextType2 record: rotation, two unused words, the text's
// length, its box, the character cell, the alignment byte, then the text.
Bytes textType2(int rotation, std::initializer_list<int> box, std::uint8_t align,
                const Bytes& text) {
  return cat({words({rotation, 0, 0, static_cast<int>(text.size())}), words(box),
              words({1589, 1589}), Bytes{align}, text});
}

// The numbers of a drawString's at=[x y w h].
std::vector<double> placedAt(const std::string& op) {
  std::vector<double> v(4);
  const std::size_t at = op.find("at=[");
  if (at == std::string::npos) return {};
  std::sscanf(op.c_str() + at, "at=[%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
  return v;
}

TEST_F(Wpg1Text, TextType2StandsInItsBoxThroughTheMatrix) {
  // Word-processor text: a variable-length group, bold on, STOP, bold off.
  const Bytes stop = {0xD4, 0x01, 0x06, 0x00, 0xAA, 0xBB, 0x06, 0x00, 0x01, 0xD4,
                      0xC3, 0x0C, 0xC3, 'S',  'T',  'O',  'P',  0xC4, 0x0C, 0xC4};
  // Translation by (300, 100): the box (100, 100)-(300, 200) becomes
  // (400, 200)-(600, 300), page y 700 to 800 of a picture 1000 high.
  const Bytes moved = cat({words({0x02, 0}), Bytes{44, 1, 0, 0}, words({0}), Bytes{100, 0, 0, 0}});
  struct Case {
    const char* name;
    bool matrix;
    std::uint8_t align;
    int rotation;
    double left, right;  // where the text's box lands across, or -1 where it is only centred
    double centreX, centreY;
    const char* transform;
    const char* transformEnd = "";
  };
  const Case cases[] = {
      {"centred in the moved box", true, 1, 0, -1, -1, 500, 750, "transform=[1 0 0 1 0 0]"},
      {"near: at the box's left", true, 0, 0, 400, -1, -1, 750, "transform=[1 0 0 1 0 0]"},
      {"far: at the box's right", true, 2, 0, -1, 600, -1, 750, "transform=[1 0 0 1 0 0]"},
      {"without a matrix", false, 1, 0, -1, -1, 200, 850, "transform=[1 0 0 1 0 0]"},
      // Laid out about the origin of a turn placed at the box's centre.
      {"turned a quarter counter-clockwise about the centre", true, 1, 90, -1, -1, 0, 0, " -1 1 ",
       " 500 750]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(1000, 1000);
    if (c.matrix) p.rec(W::kTransformationMatrix, moved);
    p.rec(W::kGraphicsTextType2, textType2(c.rotation, {100, 100, 300, 200}, c.align, stop));
    const std::string op = drawn(p);
    EXPECT_TRUE(hasAll(op, {"text=\"STOP\"", c.transform, c.transformEnd})) << op;
    const std::vector<double> at = placedAt(op);
    ASSERT_EQ(at.size(), 4u) << op;
    if (c.left >= 0) {
      EXPECT_NEAR(at[0], c.left, 0.5) << op;
    } else if (c.right >= 0) {
      EXPECT_NEAR(at[0] + at[2], c.right, 0.5) << op;
    } else {
      EXPECT_NEAR(at[0] + at[2] / 2, c.centreX, 0.5) << op;
    }
    EXPECT_NEAR(at[1] + at[3] / 2, c.centreY, 0.5) << op;
  }
}

// The em size and style of a drawString line.
double emOf(const std::string& op) {
  const std::size_t at = op.find(" em=");
  return at == std::string::npos ? -1 : std::atof(op.c_str() + at + 4);
}

TEST_F(Wpg1Text, TextType2TakesItsSizeColourAndAttributesFromTheWordProcessorCodes) {
  using wpgtest::wpAttribute;
  using wpgtest::wpFillColour;
  using wpgtest::wpFontChange;
  const Bytes on12 = wpAttribute(true, 12);
  // A font change group whose layout is not the one real files carry.
  const Bytes otherLayout = {0xD1, 0x01, 0x06, 0x00, 0xE2, 0x04, 0x06, 0x00, 0x01, 0xD1};
  struct Case {
    const char* name;
    Bytes before, after;  // codes before and after the characters
    double em;            // 150: the text attributes' 200 units at 96 dpi
    const char* style;
    const char* brush;
  };
  const char* black = "brush=solid(#ff000000)";
  const Case cases[] = {
      {"no codes: the text attributes' look", {}, {}, 150, "style=0 ", black},
      {"a font change sets the size, in 3600ths of an inch",
       wpFontChange(1800),
       {},
       600,
       "style=0 ",
       black},
      {"small print is 80% of it",
       cat({wpFontChange(1800), wpAttribute(true, 3)}),
       {},
       480,
       "style=0 ",
       black},
      {"fine print 60%",
       cat({wpFontChange(1800), wpAttribute(true, 4)}),
       {},
       360,
       "style=0 ",
       black},
      {"large 120%", cat({wpFontChange(1800), wpAttribute(true, 2)}), {}, 720, "style=0 ", black},
      {"very large 150%",
       cat({wpFontChange(1800), wpAttribute(true, 1)}),
       {},
       900,
       "style=0 ",
       black},
      {"extra large 200%, the largest of several on",
       cat({wpFontChange(1800), wpAttribute(true, 3), wpAttribute(true, 0)}),
       {},
       1200,
       "style=0 ",
       black},
      {"a relative size scales the attributes' size too",
       wpAttribute(true, 2),
       {},
       180,
       "style=0 ",
       black},
      {"superscript and subscript keep the size",
       cat({wpFontChange(1800), wpAttribute(true, 5), wpAttribute(true, 6)}),
       {},
       600,
       "style=0 ",
       black},
      {"the fill colour group colours the text",
       wpFillColour(255, 255, 255),
       {},
       150,
       "style=0 ",
       "brush=solid(#ffffffff)"},
      {"bold", on12, {}, 150, "style=1 ", black},
      {"italics", wpAttribute(true, 8), {}, 150, "style=2 ", black},
      {"underline", wpAttribute(true, 14), {}, 150, "style=4 ", black},
      {"double underline draws as underline", wpAttribute(true, 11), {}, 150, "style=4 ", black},
      {"strikeout", wpAttribute(true, 13), {}, 150, "style=8 ", black},
      {"bold italics", cat({on12, wpAttribute(true, 8)}), {}, 150, "style=3 ", black},
      {"switched off again before the text",
       cat({on12, wpAttribute(false, 12)}),
       {},
       150,
       "style=0 ",
       black},
      {"codes after the first character leave the line as it began",
       {},
       cat({on12, wpFontChange(1800), wpFillColour(255, 0, 0)}),
       150,
       "style=0 ",
       black},
      {"an on code marked to be ignored (bit 7)",
       wpAttribute(true, 0x80 | 12),
       {},
       150,
       "style=0 ",
       black},
      {"a font change of another layout is skipped", otherLayout, {}, 150, "style=0 ", black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(1000, 1000);
    p.rec(W::kGraphicsTextType2,
          textType2(0, {100, 100, 300, 200}, 1,
                    cat({c.before, Bytes{'S', 'T'}, c.after, Bytes{'O', 'P'}})));
    const std::string op = drawn(p);
    EXPECT_TRUE(hasAll(op, {"text=\"STOP\"", c.style, c.brush})) << op;
    EXPECT_NEAR(emOf(op), c.em, 0.01) << op;
  }
}

TEST_F(Wpg1Text, StopsAtTheFirstZeroByte) {
  Picture p(1000, 1000);
  p.rec(W::kGraphicsText, cat({words({4, 10, 10}), Bytes{0x41, 0x42, 0x00, 0x43}}));
  EXPECT_TRUE(hasAll(drawn(p), {"text=\"AB\""}));
}

TEST_F(Wpg1Text, ReadsBytesTheLocaleCannotConvertAsCodePage1252) {
  Picture p(1000, 1000);
  p.rec(W::kGraphicsText, cat({words({7, 10, 10}), Bytes{'c', 'a', 'f', 0xE9, ' ', 0x80, 0x93}}));
  EXPECT_TRUE(hasAll(drawn(p), {"text=\"caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9C\""}));
}

TEST_F(Wpg1Text, ConvertsInTheUserLocaleWhereItCanAndLeavesTheProcessLocaleAlone) {
  setenv("LC_ALL", "C.UTF-8", 1);
  const locale_t utf8 = newlocale(LC_ALL_MASK, "", locale_t{});
  if (utf8 == locale_t{}) GTEST_SKIP() << "no UTF-8 locale";
  freelocale(utf8);
  std::setlocale(LC_ALL, "C");
  Picture p(1000, 1000);
  // Valid UTF-8 converts as such; the stray byte after it still shows.
  p.rec(W::kGraphicsText, cat({words({6, 10, 10}), Bytes{'c', 'a', 'f', 0xC3, 0xA9, 0xE9}}));
  EXPECT_TRUE(hasAll(drawn(p), {"text=\"caf\xC3\xA9\xC3\xA9\""}));
  // The program that loaded the filter keeps its own locale, for the whole
  // process and for this thread.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_EQ(uselocale(locale_t{}), LC_GLOBAL_LOCALE);
}

TEST(Wpg1TextEncoding, MapsTheCodePageHighHalf) {
  struct Case {
    std::uint8_t byte;
    char32_t c;
  };
  for (const Case c :
       {Case{0x41, U'A'}, Case{0x80, U'\u20AC'}, Case{0x81, U'\u0081'}, Case{0x8C, U'\u0152'},
        Case{0x9F, U'\u0178'}, Case{0xA0, U'\u00A0'}, Case{0xE9, U'\u00E9'}, Case{0xFF, U'\u00FF'}})
    EXPECT_EQ(glib::text::cp1252Character(c.byte), c.c) << int(c.byte);
}

TEST_F(Wpg1Text, LengthZeroDrawsNothingVisible) {
  Picture p(1000, 1000);
  p.text(10, 10, "");
  p.rectangle(1, 1, 2, 2);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  for (const std::string& op : run.ops("drawString")) EXPECT_TRUE(hasAll(op, {"text=\"\""}));
  EXPECT_EQ(run.ops("fillRectangle").size(), 1u);
}

}  // namespace
}  // namespace wpg1test
