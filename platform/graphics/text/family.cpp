// SPDX-License-Identifier: MIT
// Font families: a name resolved through fontconfig, or one of the generic
// families.
#include <algorithm>
#include <new>
#include <string>

#include "platform/graphics/text/flat_text.h"
#include "platform/graphics/text/font_lookup.h"
#include "platform/graphics/text/utf.h"

namespace {

using platform::graphics::text::Generic;

// No installed family has a longer name; a longer one cannot match, and
// scanning for its end stops here.
constexpr std::size_t kMaxFamilyNameUnits = 1024;

// The generic families live for the whole process: each is resolved the
// first time it is asked for, and deleting it does nothing.
Status genericFamily(Generic kind, GpFontFamily** family) {
  if (family == nullptr) return InvalidParameter;
  static GpFontFamily sans{platform::graphics::text::genericFamily(Generic::SansSerif), true};
  static GpFontFamily serif{platform::graphics::text::genericFamily(Generic::Serif), true};
  static GpFontFamily mono{platform::graphics::text::genericFamily(Generic::Monospace), true};
  GpFontFamily* chosen = kind == Generic::Serif       ? &serif
                         : kind == Generic::Monospace ? &mono
                                                      : &sans;
  if (chosen->name.empty()) {
    *family = nullptr;
    return FontFamilyNotFound;
  }
  *family = chosen;
  return Ok;
}

}  // namespace

Status GdipCreateFontFamilyFromName(const WCHAR16* name, GpFontCollection* /*collection*/,
                                    GpFontFamily** family) {
  if (name == nullptr || family == nullptr) return InvalidParameter;
  *family = nullptr;
  try {
    std::size_t length = 0;
    while (length <= kMaxFamilyNameUnits && name[length] != 0) ++length;
    if (length > kMaxFamilyNameUnits) return FontFamilyNotFound;
    std::string resolved = platform::graphics::text::resolveFamily(
        platform::graphics::text::utf8FromZeroTerminated(name, length));
    if (resolved.empty()) return FontFamilyNotFound;
    auto* created = new (std::nothrow) GpFontFamily{std::move(resolved), false};
    if (created == nullptr) return OutOfMemory;
    *family = created;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

Status GdipGetGenericFontFamilySansSerif(GpFontFamily** family) {
  return genericFamily(Generic::SansSerif, family);
}
Status GdipGetGenericFontFamilySerif(GpFontFamily** family) {
  return genericFamily(Generic::Serif, family);
}
Status GdipGetGenericFontFamilyMonospace(GpFontFamily** family) {
  return genericFamily(Generic::Monospace, family);
}

Status GdipDeleteFontFamily(GpFontFamily* family) {
  if (family == nullptr) return InvalidParameter;
  if (!family->generic) delete family;
  return Ok;
}

Status GdipCloneFontFamily(GpFontFamily* family, GpFontFamily** clone) {
  if (family == nullptr || clone == nullptr) return InvalidParameter;
  if (family->generic) {
    *clone = family;
    return Ok;
  }
  try {
    auto* created = new (std::nothrow) GpFontFamily{family->name, false};
    if (created == nullptr) return OutOfMemory;
    *clone = created;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

Status GdipGetFamilyName(const GpFontFamily* family, WCHAR16 name[LF_FACESIZE],
                         LANGID /*language*/) {
  if (family == nullptr || name == nullptr) return InvalidParameter;
  try {
    std::u16string units = platform::graphics::text::utf16FromUtf8(family->name);
    // Truncated to the buffer; never cut between the halves of a pair.
    std::size_t n = std::min<std::size_t>(units.size(), LF_FACESIZE - 1);
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    for (std::size_t i = 0; i < n; ++i) name[i] = units[i];
    name[n] = 0;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}
