// SPDX-License-Identifier: MIT
// Families, fonts and string formats: name lookup with its aliases and its
// refusal of unknown names, the generic families, argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/graphics/text/flat_text.h"
#include "platform/graphics/text/font.h"
#include "tests/platform/graphics/text/text_test_support.h"

namespace {

using texttest::u16;

std::string familyName(const GpFontFamily* family) {
  WCHAR16 name[LF_FACESIZE] = {};
  EXPECT_EQ(GdipGetFamilyName(family, name, 0), Ok);
  std::string out;
  for (int i = 0; i < LF_FACESIZE && name[i] != 0; ++i) out.push_back(static_cast<char>(name[i]));
  return out;
}

struct LookupCase {
  const char16_t* name;
  Status status;
  const char* family;  // resolved family when status is Ok
};

TEST(TextFamily, NamesResolveWholeAndAliasesToLiberation) {
  const LookupCase cases[] = {
      {u"Liberation Sans", Ok, "Liberation Sans"},
      {u"liberation SERIF", Ok, "Liberation Serif"},
      {u"Liberation Mono", Ok, "Liberation Mono"},
      {u"Times", Ok, "Liberation Serif"},
      {u"Times New Roman", Ok, "Liberation Serif"},
      {u"Courier", Ok, "Liberation Mono"},
      {u"Courier New", Ok, "Liberation Mono"},
      {u"Helv", Ok, "Liberation Sans"},
      {u"Helvetica", Ok, "Liberation Sans"},
      {u"Arial", Ok, "Liberation Sans"},
      {u"ARIAL", Ok, "Liberation Sans"},
      // Unknown names fail so callers fall back to the generic family, even
      // where fontconfig would offer its closest match.
      {u"No Such Typeface 7", FontFamilyNotFound, nullptr},
      {u"", FontFamilyNotFound, nullptr},
      {u"Liberation", FontFamilyNotFound, nullptr},
      {u"sans-serif", FontFamilyNotFound, nullptr},
      {u"Arial Bold", FontFamilyNotFound, nullptr},
      // Pattern syntax in a name is part of the name, never parsed.
      {u"Liberation Sans:weight=200", FontFamilyNotFound, nullptr},
      {u"Liberation Sans,Liberation Serif", FontFamilyNotFound, nullptr},
  };
  for (const LookupCase& c : cases) {
    std::u16string name(c.name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    GpFontFamily* family = reinterpret_cast<GpFontFamily*>(1);
    EXPECT_EQ(GdipCreateFontFamilyFromName(u16(name).data(), nullptr, &family), c.status);
    if (c.status == Ok) {
      ASSERT_NE(family, nullptr);
      EXPECT_EQ(familyName(family), c.family);
      EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
    } else {
      EXPECT_EQ(family, nullptr);
    }
  }
}

TEST(TextFamily, OverlongNameIsUnknownNotRead) {
  std::u16string name(5000, u'A');
  GpFontFamily* family = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u16(name).data(), nullptr, &family), FontFamilyNotFound);
  EXPECT_EQ(family, nullptr);
}

TEST(TextFamily, GenericFamiliesAreSharedAndSurviveDelete) {
  struct Generic {
    Status (*get)(GpFontFamily**);
    const char* family;
  };
  const Generic generics[] = {{GdipGetGenericFontFamilySansSerif, "Liberation Sans"},
                              {GdipGetGenericFontFamilySerif, "Liberation Serif"},
                              {GdipGetGenericFontFamilyMonospace, "Liberation Mono"}};
  for (const Generic& g : generics) {
    SCOPED_TRACE(g.family);
    GpFontFamily* first = nullptr;
    ASSERT_EQ(g.get(&first), Ok);
    EXPECT_EQ(familyName(first), g.family);
    // Deleting the generic family (callers may not know they have it) must
    // leave it usable for the next caller.
    EXPECT_EQ(GdipDeleteFontFamily(first), Ok);
    GpFontFamily* second = nullptr;
    ASSERT_EQ(g.get(&second), Ok);
    EXPECT_EQ(second, first);
    GpFont* font = nullptr;
    EXPECT_EQ(GdipCreateFont(second, 12, FontStyleRegular, UnitPoint, &font), Ok);
    GdipDeleteFont(font);
  }
}

TEST(TextFamily, CloneOutlivesOriginal) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u16(u"Courier").data(), nullptr, &family), Ok);
  GpFontFamily* clone = nullptr;
  ASSERT_EQ(GdipCloneFontFamily(family, &clone), Ok);
  EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
  EXPECT_EQ(familyName(clone), "Liberation Mono");
  EXPECT_EQ(GdipDeleteFontFamily(clone), Ok);
}

TEST(TextFamily, NullArgumentsAreInvalid) {
  GpFontFamily* family = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(nullptr, nullptr, &family), InvalidParameter);
  EXPECT_EQ(GdipCreateFontFamilyFromName(u16(u"Arial").data(), nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipGetGenericFontFamilySansSerif(nullptr), InvalidParameter);
  EXPECT_EQ(GdipDeleteFontFamily(nullptr), InvalidParameter);
  EXPECT_EQ(GdipCloneFontFamily(nullptr, &family), InvalidParameter);
  WCHAR16 name[LF_FACESIZE];
  EXPECT_EQ(GdipGetFamilyName(nullptr, name, 0), InvalidParameter);
}

class TextFont : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&family_), Ok); }
  GpFontFamily* family_ = nullptr;
};

TEST_F(TextFont, RefusesSizesUnitsAndStylesItCannotHave) {
  struct Case {
    REAL em;
    INT style;
    Unit unit;
  };
  const Case cases[] = {
      {0.0f, FontStyleRegular, UnitPixel},
      {-1.0f, FontStyleRegular, UnitPixel},
      {std::numeric_limits<REAL>::quiet_NaN(), FontStyleRegular, UnitPixel},
      {std::numeric_limits<REAL>::infinity(), FontStyleRegular, UnitPixel},
      {12.0f, FontStyleRegular, UnitDisplay},
      {12.0f, FontStyleRegular, static_cast<Unit>(7)},
      {12.0f, FontStyleRegular, static_cast<Unit>(-1)},
      {12.0f, 16, UnitPixel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "em " << c.em << " style " << c.style << " unit " << c.unit);
    GpFont* font = reinterpret_cast<GpFont*>(1);
    EXPECT_EQ(GdipCreateFont(family_, c.em, c.style, c.unit, &font), InvalidParameter);
    EXPECT_EQ(font, nullptr);
  }
  GpFont* font = nullptr;
  EXPECT_EQ(GdipCreateFont(nullptr, 12, 0, UnitPixel, &font), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(family_, 12, 0, UnitPixel, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDeleteFont(nullptr), InvalidParameter);
}

TEST_F(TextFont, KeepsWhatItWasMadeWithAndOutlivesItsFamily) {
  GpFontFamily* named = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u16(u"Times New Roman").data(), nullptr, &named), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(named, 13.5f, FontStyleBold | FontStyleUnderline, UnitPoint, &font), Ok);
  ASSERT_EQ(GdipDeleteFontFamily(named), Ok);

  REAL size = 0;
  INT style = 0;
  Unit unit = UnitWorld;
  EXPECT_EQ(GdipGetFontSize(font, &size), Ok);
  EXPECT_EQ(GdipGetFontStyle(font, &style), Ok);
  EXPECT_EQ(GdipGetFontUnit(font, &unit), Ok);
  EXPECT_EQ(size, 13.5f);
  EXPECT_EQ(style, FontStyleBold | FontStyleUnderline);
  EXPECT_EQ(unit, UnitPoint);
  GpFontFamily* back = nullptr;
  ASSERT_EQ(GdipGetFamily(font, &back), Ok);
  EXPECT_EQ(familyName(back), "Liberation Serif");
  GdipDeleteFontFamily(back);

  // A copy (what a recording keeps) stays valid after the font is deleted.
  GpFont copy = *font;
  GdipDeleteFont(font);
  auto text = u16(u"x");
  platform::graphics::text::Run run;
  EXPECT_EQ(platform::graphics::text::layoutString(text.data(), -1, &copy, GpRectF{0, 0, 0, 0},
                                                   nullptr, 96, run),
            Ok);
  EXPECT_EQ(run.glyphs.size(), 1u);
}

TEST_F(TextFont, StylesPickDifferentFaces) {
  GpFont* fonts[4] = {};
  for (INT style = 0; style < 4; ++style)
    ASSERT_EQ(GdipCreateFont(family_, 12, style, UnitPixel, &fonts[style]), Ok);
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      EXPECT_NE(fonts[a]->face.get(), fonts[b]->face.get()) << a << " " << b;
  // Underline and strikeout are drawn, not faces of their own.
  GpFont* underlined = nullptr;
  ASSERT_EQ(GdipCreateFont(family_, 12, FontStyleUnderline, UnitPixel, &underlined), Ok);
  EXPECT_EQ(underlined->face.get(), fonts[0]->face.get());
  GdipDeleteFont(underlined);
  for (GpFont* f : fonts) GdipDeleteFont(f);
}

TEST(TextStringFormat, AlignmentsAndFlags) {
  GpStringFormat* format = nullptr;
  ASSERT_EQ(GdipCreateStringFormat(StringFormatFlagsNoClip, 0, &format), Ok);
  StringAlignment a = StringAlignmentFar;
  EXPECT_EQ(GdipGetStringFormatAlign(format, &a), Ok);
  EXPECT_EQ(a, StringAlignmentNear);
  for (StringAlignment align : {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar}) {
    EXPECT_EQ(GdipSetStringFormatAlign(format, align), Ok);
    EXPECT_EQ(GdipSetStringFormatLineAlign(format, align), Ok);
    StringAlignment got = StringAlignmentNear, gotLine = StringAlignmentNear;
    GdipGetStringFormatAlign(format, &got);
    GdipGetStringFormatLineAlign(format, &gotLine);
    EXPECT_EQ(got, align);
    EXPECT_EQ(gotLine, align);
  }
  EXPECT_EQ(GdipSetStringFormatAlign(format, static_cast<StringAlignment>(3)), InvalidParameter);
  EXPECT_EQ(GdipSetStringFormatLineAlign(format, static_cast<StringAlignment>(-1)),
            InvalidParameter);
  INT flags = 0;
  EXPECT_EQ(GdipGetStringFormatFlags(format, &flags), Ok);
  EXPECT_EQ(flags, StringFormatFlagsNoClip);

  GpStringFormat* clone = nullptr;
  ASSERT_EQ(GdipCloneStringFormat(format, &clone), Ok);
  EXPECT_EQ(GdipDeleteStringFormat(format), Ok);
  StringAlignment cloned = StringAlignmentNear;
  GdipGetStringFormatAlign(clone, &cloned);
  EXPECT_EQ(cloned, StringAlignmentFar);
  EXPECT_EQ(GdipDeleteStringFormat(clone), Ok);

  EXPECT_EQ(GdipCreateStringFormat(0, 0, nullptr), InvalidParameter);
  EXPECT_EQ(GdipSetStringFormatAlign(nullptr, StringAlignmentNear), InvalidParameter);
  EXPECT_EQ(GdipDeleteStringFormat(nullptr), InvalidParameter);
}

}  // namespace
