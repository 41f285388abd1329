// SPDX-License-Identifier: MIT
// Helpers shared by the text tests: UTF-16 literals as the flat calls take
// them, and owned fonts made from a family name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/api/flat.h"
#include "platform/graphics/text/flat_text.h"
#include "platform/graphics/text/text_run.h"

namespace texttest {

// Zero-terminated UTF-16 of a plain (ASCII) or u"" string.
inline std::vector<WCHAR16> u16(const std::u16string& s) {
  std::vector<WCHAR16> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

struct FontDeleter {
  void operator()(GpFont* f) const { GdipDeleteFont(f); }
};
struct FormatDeleter {
  void operator()(GpStringFormat* f) const { GdipDeleteStringFormat(f); }
};
using FontPtr = std::unique_ptr<GpFont, FontDeleter>;
using FormatPtr = std::unique_ptr<GpStringFormat, FormatDeleter>;

// A font of the named family; fails the test when it cannot be made.
inline FontPtr makeFont(const std::u16string& family, REAL em, INT style = FontStyleRegular,
                        Unit unit = UnitPixel) {
  GpFontFamily* fam = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u16(family).data(), nullptr, &fam), Ok);
  GpFont* font = nullptr;
  if (fam != nullptr) {
    EXPECT_EQ(GdipCreateFont(fam, em, style, unit, &font), Ok);
    GdipDeleteFontFamily(fam);
  }
  return FontPtr(font);
}

inline FormatPtr makeFormat(StringAlignment align, StringAlignment lineAlign, INT flags = 0) {
  GpStringFormat* f = nullptr;
  EXPECT_EQ(GdipCreateStringFormat(flags, 0, &f), Ok);
  if (f != nullptr) {
    EXPECT_EQ(GdipSetStringFormatAlign(f, align), Ok);
    EXPECT_EQ(GdipSetStringFormatLineAlign(f, lineAlign), Ok);
  }
  return FormatPtr(f);
}

// Lays out text with an empty layout rectangle at (x, y); fails the test on
// a bad status.
inline platform::graphics::text::Run layOut(const std::u16string& text, const GpFont* font,
                                            REAL x = 0, REAL y = 0,
                                            const GpStringFormat* format = nullptr,
                                            float dpi = 96) {
  platform::graphics::text::Run run;
  auto units = u16(text);
  EXPECT_EQ(platform::graphics::text::layoutString(units.data(), static_cast<int>(text.size()),
                                                   font, GpRectF{x, y, 0, 0}, format, dpi, run),
            Ok);
  return run;
}

}  // namespace texttest
