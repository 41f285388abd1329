// SPDX-License-Identifier: MIT
// Fonts: a family at an em size, style and unit, with its matched face.
#include <cmath>
#include <new>

#include "platform/graphics/text/flat_text.h"
#include "platform/graphics/text/font_lookup.h"

namespace {

constexpr INT kAllStyles =
    FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeout;

bool fontUnit(Unit unit) {
  // A font's size cannot be in display units: they mean nothing for text.
  switch (unit) {
    case UnitWorld:
    case UnitPixel:
    case UnitPoint:
    case UnitInch:
    case UnitDocument:
    case UnitMillimeter: return true;
    default: return false;
  }
}

}  // namespace

namespace platform::graphics::text {

double emSizeInWorldUnits(const GpFont& font, double dpi) {
  const double em = font.emSize;
  switch (font.unit) {
    case UnitWorld:
    case UnitPixel: return em;
    case UnitPoint: return em * dpi / 72.0;
    case UnitInch: return em * dpi;
    case UnitDocument: return em * dpi / 300.0;
    case UnitMillimeter: return em * dpi / 25.4;
    default: return 0;
  }
}

}  // namespace platform::graphics::text

Status GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, Unit unit,
                      GpFont** font) {
  if (family == nullptr || font == nullptr) return InvalidParameter;
  *font = nullptr;
  if (!std::isfinite(emSize) || emSize <= 0 || !fontUnit(unit) || (style & ~kAllStyles) != 0)
    return InvalidParameter;
  try {
    platform::graphics::text::FaceRef face = platform::graphics::text::faceFor(family->name, style);
    // The family resolved once but its fonts are gone, or fontconfig failed.
    if (face.get() == nullptr) return FontFamilyNotFound;
    auto* created = new (std::nothrow) GpFont{family->name, emSize, style, unit, std::move(face)};
    if (created == nullptr) return OutOfMemory;
    *font = created;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

Status GdipDeleteFont(GpFont* font) {
  if (font == nullptr) return InvalidParameter;
  delete font;
  return Ok;
}

Status GdipCloneFont(GpFont* font, GpFont** clone) {
  if (font == nullptr || clone == nullptr) return InvalidParameter;
  try {
    auto* created = new (std::nothrow) GpFont(*font);
    if (created == nullptr) return OutOfMemory;
    *clone = created;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

Status GdipGetFamily(GpFont* font, GpFontFamily** family) {
  if (font == nullptr || family == nullptr) return InvalidParameter;
  try {
    auto* created = new (std::nothrow) GpFontFamily{font->family, false};
    if (created == nullptr) return OutOfMemory;
    *family = created;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

Status GdipGetFontSize(GpFont* font, REAL* size) {
  if (font == nullptr || size == nullptr) return InvalidParameter;
  *size = font->emSize;
  return Ok;
}

Status GdipGetFontStyle(GpFont* font, INT* style) {
  if (font == nullptr || style == nullptr) return InvalidParameter;
  *style = font->style;
  return Ok;
}

Status GdipGetFontUnit(GpFont* font, Unit* unit) {
  if (font == nullptr || unit == nullptr) return InvalidParameter;
  *unit = font->unit;
  return Ok;
}
