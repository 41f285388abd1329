// SPDX-License-Identifier: MIT
// The font, family and string format calls beyond the ones the filter makes:
// the other generic families, clones and getters, for the host, dumps and
// tests. Same conventions as the rest of the flat API.
#pragma once

#include "platform/graphics/api/flat.h"
#include "platform/graphics/text/font.h"

extern "C" {

// Room for a family name with its terminating zero, as the getter fills it.
inline constexpr int LF_FACESIZE = 32;

Status GdipGetGenericFontFamilySerif(GpFontFamily** family);
Status GdipGetGenericFontFamilyMonospace(GpFontFamily** family);
Status GdipCloneFontFamily(GpFontFamily* family, GpFontFamily** clone);
Status GdipGetFamilyName(const GpFontFamily* family, WCHAR16 name[LF_FACESIZE], LANGID language);

Status GdipCloneFont(GpFont* font, GpFont** clone);
Status GdipGetFamily(GpFont* font, GpFontFamily** family);
Status GdipGetFontSize(GpFont* font, REAL* size);
Status GdipGetFontStyle(GpFont* font, INT* style);
Status GdipGetFontUnit(GpFont* font, Unit* unit);

Status GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
Status GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align);
Status GdipGetStringFormatLineAlign(GpStringFormat* format, StringAlignment* align);
Status GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
Status GdipGetStringFormatFlags(GpStringFormat* format, INT* flags);

}  // extern "C"
