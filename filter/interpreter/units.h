// SPDX-License-Identifier: MIT
// The units pictures are measured in, and their conversion to pixels of the
// screen.
#pragma once

#include <cstdint>

namespace glib {

// Version-1 pictures are drawn in units of 1/1200 inch, and both versions'
// extents and font sizes are taken in them.
inline constexpr double kUnitsPerInch = 1200.0;
inline constexpr double kInchesPerUnit = 1.0 / kUnitsPerInch;

// A value stored as a whole part and a fraction of 1/65536.
constexpr double fixedValue(std::int32_t whole, std::uint16_t frac) {
  return static_cast<double>(whole) + static_cast<double>(frac) / 65536.0;
}

// Inches at a resolution, truncated; a host may set any resolution, so sizes
// beyond a size field's range are held at its largest value, and what is
// not a size (negative, not a number) is 0.
constexpr std::int32_t screenPixels(double inches, int dpi) {
  const double pixels = inches * dpi;
  if (!(pixels >= 0)) return 0;
  if (pixels >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(pixels);
}

struct ScreenResolution {
  int x;
  int y;
};

// The resolution of the screen the host set.
ScreenResolution screenResolution();

}  // namespace glib
