// SPDX-License-Identifier: MIT
// A solid colour laid over premultiplied ARGB32 pixels (cairo's image
// layout) through coverage spans, rounded as pixman rounds: colour times
// coverage, then over the pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::raster {

// x * a / 255 per byte, with pixman's rounding.
inline std::uint32_t mulByte(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a + 0x80;
  return (t + (t >> 8)) >> 8;
}

inline std::uint32_t mulPixel(std::uint32_t p, std::uint32_t a) {
  std::uint32_t rb = (p & 0x00ff00ffu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  std::uint32_t ag = ((p >> 8) & 0x00ff00ffu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return rb | ag;
}

class SolidOver {
 public:
  // argb is straight; it is premultiplied as cairo premultiplies a colour
  // given in doubles.
  SolidOver(unsigned char* data, std::size_t stride, std::uint32_t argb)
      : data_(data), stride_(stride) {
    const double a = (argb >> 24) / 255.0;
    const auto channel = [a](std::uint32_t c) {
      return static_cast<std::uint32_t>(c / 255.0 * a * (65536.0 - 1e-5)) >> 8;
    };
    color_ = (argb >> 24) << 24 | channel(argb >> 16 & 0xff) << 16 |
             channel(argb >> 8 & 0xff) << 8 | channel(argb & 0xff);
  }
  bool visible() const { return color_ != 0; }

  void operator()(int y, int x, int length, int alpha) const {
    auto* row = reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::size_t>(y) * stride_) + x;
    const std::uint32_t s =
        alpha == 255 ? color_ : mulPixel(color_, static_cast<std::uint32_t>(alpha));
    const std::uint32_t keep = 255 - (s >> 24);
    if (keep == 0) {
      for (int i = 0; i < length; ++i) row[i] = s;
      return;
    }
    for (int i = 0; i < length; ++i) row[i] = s + mulPixel(row[i], keep);
  }

 private:
  unsigned char* data_;
  std::size_t stride_;
  std::uint32_t color_ = 0;
};

}  // namespace platform::raster
