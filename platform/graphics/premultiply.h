// SPDX-License-Identifier: MIT
// Conversions between straight ARGB and the premultiplied ARGB that cairo
// surfaces hold, rounded to nearest.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform::graphics {

constexpr std::uint32_t premultiply(std::uint32_t c) {
  const std::uint32_t a = c >> 24;
  if (a == 255) return c;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t v) { return (v * a + 127) / 255; };
  return a << 24 | mul(c >> 16 & 0xff) << 16 | mul(c >> 8 & 0xff) << 8 | mul(c & 0xff);
}

constexpr std::uint32_t unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
  return a << 24 | un(p >> 16 & 0xff) << 16 | un(p >> 8 & 0xff) << 8 | un(p & 0xff);
}

}  // namespace platform::graphics
