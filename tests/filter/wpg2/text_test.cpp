// SPDX-License-Identifier: MIT
// Text: placement by text line and text block records, the text data's
// characters and function codes, the font chosen from its name group, its
// size in picture units and its colour.
#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;

constexpr std::uint8_t kTextData = glib::WPG2::kTextData;
constexpr std::uint8_t kTextLine = glib::WPG2::kTextLine;
constexpr std::uint8_t kTextBlock = glib::WPG2::kTextBlock;

// One text in a 100 x 100 picture, placed at file (10, 90): page (10, 10).
std::unique_ptr<Loaded> loadText(const Bytes& data) {
  Picture p;
  p.rec(kTextLine, cat({flagsOnly(0), {0, 0}, points({{10, 90}})}));
  p.rec(kTextData, data);
  return load(p.bytes());
}

// The one drawString line of a load, or nothing.
std::optional<std::string> drawnText(Loaded& l) {
  const auto strings = l.ops("drawString");
  if (strings.empty()) return std::nullopt;
  EXPECT_EQ(strings.size(), 1u);
  return strings[0];
}

std::string field(const std::string& op, const std::string& name) {
  const std::size_t start = op.find(" " + name + "=");
  if (start == std::string::npos) return {};
  const std::size_t value = start + name.size() + 2;
  if (op[value] == '"') {
    std::size_t end = value + 1;
    while (end < op.size() && op[end] != '"') end += op[end] == '\\' ? 2 : 1;
    return op.substr(value + 1, end - value - 1);
  }
  return op.substr(value, op.find(' ', value) - value);
}

// Variable groups as the word processor writes them: code, function, total
// size, contents, code.
Bytes group(std::uint8_t code, std::uint8_t function, const Bytes& contents) {
  Bytes g{code, function};
  wpgtest::u16(g, static_cast<std::uint16_t>(contents.size() + 5));
  wpgtest::bytes(g, contents);
  wpgtest::u8(g, code);
  return g;
}

// size: in 3600ths of an inch.
Bytes sizeGroup(std::uint16_t size, std::uint8_t flags = 0, std::uint8_t measure = 1,
                std::uint16_t kind = 8) {
  Bytes c{flags};
  if (flags & 0x80) {
    wpgtest::u8(c, measure);
    wpgtest::u16(c, 0);
  }
  wpgtest::u16(c, kind);
  wpgtest::u16(c, size);
  return group(0xD4, 0x1B, c);
}

// name: the bytes of the name field (16-bit characters); the recorded size
// is its length unless told otherwise.
Bytes nameGroupOfBytes(const Bytes& name, int recordedSize = -1) {
  Bytes c{0};
  wpgtest::zeros(c, 35);
  wpgtest::u16(c, static_cast<std::uint16_t>(recordedSize < 0 ? name.size() : recordedSize));
  wpgtest::bytes(c, name);
  wpgtest::zeros(c, 2);
  return group(0xD4, 0x1A, c);
}

Bytes nameGroup(const std::string& name) {
  Bytes wide;
  for (char ch : name) {
    wpgtest::u8(wide, static_cast<std::uint8_t>(ch));
    wpgtest::u8(wide, 0);
  }
  return nameGroupOfBytes(wide);
}

Bytes colorGroup(std::uint8_t flags, const Bytes& color) {
  Bytes c{flags, 0, 0, 0};
  wpgtest::bytes(c, color);
  return group(0xE1, 0x16, c);
}

struct CharactersCase {
  const char* name;
  Bytes data;
  std::optional<std::string> text;  // as the dump quotes it; none: nothing drawn
};

class TextCharacters : public testing::TestWithParam<CharactersCase> {};

TEST_P(TextCharacters, AreCollectedBetweenTheFunctionCodes) {
  auto l = loadText(GetParam().data);
  ASSERT_TRUE(l->ok);
  const auto op = drawnText(*l);
  if (!GetParam().text) {
    EXPECT_FALSE(op) << *op;
    return;
  }
  ASSERT_TRUE(op);
  EXPECT_EQ(field(*op, "text"), *GetParam().text) << *op;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCharacters,
    testing::Values(
        CharactersCase{"LineBreaksAfterASizeGroup", cat({sizeGroup(48), {0x48, 0x69, 0xCC, 0x58}}),
                       "Hi\\nX"},
        CharactersCase{"SpaceAndBreakCodes", {0x80, 0x41, 0x81, 0x42, 0xCF, 0x43}, " A B\\nC"},
        // Single-byte codes in the code range stand for themselves (here
        // read as Windows-1252, which no usual locale decodes otherwise).
        CharactersCase{"CharacterCodesAmongTheGroups", {0x41, 0xE9}, "A\xC3\xA9"},
        CharactersCase{"FixedGroupsOfEveryLength",
                       {0xF3, 7, 0xF3, 0xF0, 1,    2, 0xF0, 0xF1, 1, 2, 3, 0xF1, 0xFB, 1,
                        2,    3, 4,    0xFB, 0xFD, 1, 2,    3,    4, 5, 6, 0xFD, 0x5A},
                       "Z"},
        CharactersCase{"FixedGroupWithAWrongCloseEndsTheText", {0x42, 0xF3, 7, 0xF4, 0x41}, "B"},
        CharactersCase{"UnknownVariableGroupIsSkipped",
                       cat({{0x41}, group(0xD0, 0x05, {9}), {0x42}}), "AB"},
        CharactersCase{"VariableGroupWithAWrongCloseEndsTheText",
                       {0x41, 0xD0, 0x05, 0x06, 0x00, 0x09, 0xD1, 0x42},
                       "A"},
        // A size too small for the group's own frame would send the parser
        // back to where it stood.
        CharactersCase{
            "VariableGroupTooSmallEndsTheText", {0x41, 0xD5, 0x00, 0x00, 0x00, 0x42}, "A"},
        CharactersCase{"OnlyFunctionCodesDrawNothing", cat({sizeGroup(48), {0xF3, 7, 0xF3}}),
                       std::nullopt}),
    [](const testing::TestParamInfo<CharactersCase>& param) { return param.param.name; });

struct FontCase {
  const char* name;
  Bytes groups;
  std::string family;  // as the platform resolves it
  int style;
};

class TextFont : public testing::TestWithParam<FontCase> {};

TEST_P(TextFont, ComesFromTheNameGroupAndItsStyleWord) {
  auto l = loadText(cat({GetParam().groups, {'T'}}));
  ASSERT_TRUE(l->ok);
  const auto op = drawnText(*l);
  ASSERT_TRUE(op);
  EXPECT_EQ(field(*op, "family"), GetParam().family) << *op;
  EXPECT_EQ(field(*op, "style"), std::to_string(GetParam().style)) << *op;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFont,
    testing::Values(
        FontCase{"NoNameIsSansSerif", {}, "Liberation Sans", 0},
        FontCase{"NamedFamily", nameGroup("Courier"), "Liberation Mono", 0},
        FontCase{"BoldWordSetsBold", nameGroup("Times New Roman Bold"), "Liberation Serif", 1},
        FontCase{"RegularWordIsDropped", nameGroup("Courier Regular"), "Liberation Mono", 0},
        FontCase{"ItalicWordSetsItalic", nameGroup("Courier Italic"), "Liberation Mono", 2},
        // Only the last word counts: "Courier Bold" is no family, so the
        // generic one stands in, italic.
        FontCase{"OnlyTheLastWordIsAStyle", nameGroup("Courier Bold Italic"), "Liberation Sans", 2},
        FontCase{"PunctuationEndsTheName", nameGroup("Courier-New"), "Liberation Mono", 0},
        FontCase{"BlanksAreTrimmed", nameGroup("  Courier  "), "Liberation Mono", 0},
        FontCase{"AWideCharacterEndsTheName",
                 nameGroupOfBytes({'C', 0, 'o', 0, 'u', 0, 'r', 0, 'i', 0, 'e', 0, 'r', 1, 'X', 0}),
                 "Liberation Mono", 0},
        // At most 30 characters are read: the style word beyond them is not.
        FontCase{"NameReadToThirtyCharacters",
                 nameGroup("Courier" + std::string(23, ' ') + " Bold"), "Liberation Mono", 0},
        FontCase{"UnknownFamilyIsSansSerif", nameGroup("Qwzx Grotesque"), "Liberation Sans", 0},
        FontCase{"NameOfTheWrongSizeIsIgnored",
                 cat({nameGroup("Courier"),
                      nameGroupOfBytes({'T', 0, 'i', 0, 'm', 0, 'e', 0, 's', 0}, 12)}),
                 "Liberation Mono", 0},
        FontCase{"TheLastNameCounts", cat({nameGroup("Courier"), nameGroup("Times")}),
                 "Liberation Serif", 0},
        // Style words set the style for the rest of the record.
        FontCase{"StyleStaysWhenTheNameChanges",
                 cat({nameGroup("Courier Bold"), nameGroup("Times")}), "Liberation Serif", 1}),
    [](const testing::TestParamInfo<FontCase>& param) { return param.param.name; });

struct SizeCase {
  const char* name;
  Bytes groups;
  double em;  // picture units: 1200 per inch
};

class TextSize : public testing::TestWithParam<SizeCase> {};

TEST_P(TextSize, IsIn3600thsOfAnInchAtTheUnitsOfThePicture) {
  auto l = loadText(cat({GetParam().groups, {'T'}}));
  ASSERT_TRUE(l->ok);
  const auto op = drawnText(*l);
  ASSERT_TRUE(op);
  EXPECT_DOUBLE_EQ(std::stod(field(*op, "em")), GetParam().em) << *op;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSize,
    testing::Values(SizeCase{"WithoutASizeGroupTwelvePoints", {}, 200},
                    SizeCase{"TwelvePoints", sizeGroup(600), 200},
                    SizeCase{"SixPoints", sizeGroup(300), 100},
                    SizeCase{"FractionsOfAPointKept", sizeGroup(99), 33},
                    SizeCase{"WithAPointMeasure", sizeGroup(1800, 0x80, 1), 600},
                    SizeCase{"OtherMeasureGivesNoSize", sizeGroup(1800, 0x80, 2), 200},
                    SizeCase{"OtherKindGivesNoSize", sizeGroup(1800, 0, 1, 7), 200},
                    SizeCase{"TheLastSizeCounts", cat({sizeGroup(1800), sizeGroup(300)}), 100}),
    [](const testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

TEST(TextColor, ComesFromTheColorGroupInEitherChannelWidth) {
  const std::pair<Bytes, std::string> cases[] = {
      {{}, "solid(#ff000000)"},
      {colorGroup(0, {0xFF, 0, 0, 0}), "solid(#ffff0000)"},
      {colorGroup(0, {0, 0, 0xFF, 0x80}), "solid(#7f0000ff)"},
      {colorGroup(2, {0, 0, 0, 0x80, 0, 0, 0, 0}), "solid(#ff008000)"},
  };
  for (const auto& [groups, brush] : cases) {
    auto l = loadText(cat({groups, {'T'}}));
    ASSERT_TRUE(l->ok);
    const auto op = drawnText(*l);
    ASSERT_TRUE(op);
    EXPECT_EQ(field(*op, "brush"), brush) << *op;
  }
}

TEST(TextData, LeavesTheProcessLocaleAlone) {
  // The environment names a locale the text is converted in; the program
  // that loaded the filter keeps its own.
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old != nullptr ? old : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  std::setlocale(LC_ALL, "C");
  auto l = loadText({'T', 0xE9});
  if (old != nullptr)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
  ASSERT_TRUE(l->ok);
  ASSERT_TRUE(drawnText(*l));
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_EQ(uselocale(locale_t{}), LC_GLOBAL_LOCALE);
}

TEST(TextPlacement, TextStartsAtThePagePositionOfItsOriginUpright) {
  struct Case {
    const char* name;
    std::optional<std::pair<std::uint8_t, Bytes>> placement;
    std::string at;  // start of the laid-out box
  };
  const Case cases[] = {
      {"TextBlockTopLeft",
       std::make_pair(kTextBlock, cat({flagsOnly(0), points({{10, 20}, {110, 70}})})), "[10 30 "},
      {"TextLinePoint", std::make_pair(kTextLine, cat({flagsOnly(0), {0, 0}, points({{25, 40}})})),
       "[25 60 "},
      {"NoPlacementIsTheOrigin", std::nullopt, "[0 100 "},
  };
  for (const Case& c : cases) {
    Picture p;
    if (c.placement) p.rec(c.placement->first, c.placement->second);
    p.rec(kTextData, {'T'});
    auto l = load(p.bytes());
    ASSERT_TRUE(l->ok) << c.name;
    const auto op = drawnText(*l);
    ASSERT_TRUE(op) << c.name;
    EXPECT_NE(op->find(" at=" + c.at), std::string::npos) << c.name << ": " << *op;
    EXPECT_NE(op->find("transform=[1 0 0 1 0 0]"), std::string::npos) << c.name << ": " << *op;
  }
}

// The byte after a text line's point aligns the text across the point.
TEST(TextPlacement, TheTextLinesAlignmentByteAlignsTheTextAcrossItsPoint) {
  const struct {
    const char* name;
    Bytes tail;  // after the point
    int align;   // -1 left of the point, 0 centred on it, 1 right of it
  } cases[] = {
      {"0: starts at the point", {0, 3, 0, 0, 0, 0}, 1},
      {"1: centred on the point", {1, 3, 0, 0, 0, 0}, 0},
      {"2: ends at the point", {2, 3, 0, 0, 0, 0}, -1},
      {"other values: starts at the point", {7, 3, 0, 0, 0, 0}, 1},
      {"no byte: starts at the point", {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    p.rec(kTextLine, cat({flagsOnly(0), {0, 0}, points({{50, 40}}), c.tail}));
    p.rec(kTextData, cat({sizeGroup(1200), {'W', 'i', 'd', 'e'}}));
    auto l = load(p.bytes());
    const auto op = drawnText(*l);
    ASSERT_TRUE(op);
    float x = 0, y = 0, w = 0, h = 0;
    const std::size_t at = op->find(" at=[");
    ASSERT_NE(at, std::string::npos) << *op;
    ASSERT_EQ(std::sscanf(op->c_str() + at, " at=[%f %f %f %f]", &x, &y, &w, &h), 4) << *op;
    ASSERT_GT(w, 10) << *op;
    const float expected = c.align > 0 ? 50 : c.align == 0 ? 50 - w / 2 : 50 - w;
    EXPECT_NEAR(x, expected, 0.01) << *op;
    EXPECT_NEAR(y, 60, 0.01) << *op;  // the top at the point, whatever the alignment
  }
  // A text block after it starts its text at the block's corner again.
  Picture p;
  p.rec(kTextLine, cat({flagsOnly(0), {0, 0}, points({{50, 40}}), {1, 3}}));
  p.rec(kTextBlock, cat({flagsOnly(0), points({{10, 20}, {110, 70}})}));
  p.rec(kTextData, {'T'});
  auto l = load(p.bytes());
  const auto op = drawnText(*l);
  ASSERT_TRUE(op);
  EXPECT_NE(op->find(" at=[10 30 "), std::string::npos) << *op;
}

// The second byte after the point (3 on the one real text line, a label
// that fits under its icon only hanging from its point) is read as no
// vertical alignment: for every value, with every horizontal one, the text's
// top stays at the point.
TEST(TextPlacement, EveryVerticalByteHangsTheTextFromItsPoint) {
  for (const std::uint8_t across : {0, 1, 2}) {
    for (const std::uint8_t upDown : {0, 1, 2, 3, 4, 255}) {
      SCOPED_TRACE(testing::Message() << "bytes " << int(across) << " " << int(upDown));
      Picture p;
      p.rec(kTextLine,
            cat({flagsOnly(0), {0, 0}, points({{50, 40}}), {across, upDown, 0, 0, 0, 0}}));
      p.rec(kTextData, cat({sizeGroup(1200), {'W', 'i', 'd', 'e'}}));
      auto l = load(p.bytes());
      const auto op = drawnText(*l);
      ASSERT_TRUE(op);
      float x = 0, y = 0, w = 0, h = 0;
      const std::size_t at = op->find(" at=[");
      ASSERT_NE(at, std::string::npos) << *op;
      ASSERT_EQ(std::sscanf(op->c_str() + at, " at=[%f %f %f %f]", &x, &y, &w, &h), 4) << *op;
      const float left = across == 0 ? 50 : across == 1 ? 50 - w / 2 : 50 - w;
      EXPECT_NEAR(x, left, 0.01) << *op;
      EXPECT_NEAR(y, 60, 0.01) << *op;
    }
  }
}

TEST(TextData, AGroupReachingPastTheRecordLeavesTheNextRecordIntact) {
  // The group's size runs into the following records; the loop still reads
  // the next record at the text record's end.
  Picture p;
  p.rec(kTextData, {0x41, 0x42, 0xD0, 0x05, 0x00, 0x01});
  p.rectangle(kFill, {10, 10}, {20, 20});
  auto l = load(p.bytes());
  ASSERT_TRUE(l->ok);
  const auto op = drawnText(*l);
  ASSERT_TRUE(op);
  EXPECT_EQ(field(*op, "text"), "AB");
  EXPECT_EQ(l->ops("fillPath").size(), 1u);
}

TEST(TextSize, CapitalsStandAtTheirSizeInPixels) {
  // A square inch at 1200 units, rendered at 300 pixels: an em of 12
  // points is 200 units, 50 pixels, of which a capital H takes most; a
  // 6-point label (size 300, as on a real icon caption) half of that.
  struct Case {
    const char* name;
    Bytes groups;
    int minHeight, maxHeight;
  };
  for (const Case& c : {Case{"no size group, 12 points", {}, 30, 42},
                        Case{"size 300, 6 points", sizeGroup(300), 15, 21}}) {
    SCOPED_TRACE(c.name);
    Picture p(0, 0, 1200, 1200);
    p.background(0xFFFFFFFF, 0, 0, 1200, 1200);
    p.rec(kTextLine, cat({flagsOnly(0), {0, 0}, points({{400, 800}})}));
    p.rec(kTextData, cat({c.groups, {'H'}}));
    auto l = load(p.bytes());
    ASSERT_TRUE(l->ok);
    const auto px = l->render(300, 300);
    ASSERT_EQ(px.size(), 300u * 300u);
    int top = 300, bottom = -1, left = 300, right = -1;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (((at(px, 300, x, y) >> 8) & 0xFF) < 0x80) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(bottom, 0) << "no ink";
    const int height = bottom - top + 1;
    EXPECT_GE(height, c.minHeight);
    EXPECT_LE(height, c.maxHeight);
    // Below and right of the origin at page (400, 400), pixel (100, 100).
    EXPECT_GE(left, 100);
    EXPECT_GE(top, 100);
    EXPECT_LE(top, 100 + 20);
  }
}

}  // namespace
