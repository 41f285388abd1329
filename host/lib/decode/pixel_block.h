// SPDX-License-Identifier: MIT
// A block of 32-bit ARGB pixels (stored little-endian: blue, green, red,
// alpha) that a decoder fills and hands to the filter. The block comes from
// VirtualAlloc because the filter releases a decoded picture's pixels with
// VirtualFree once it has drawn them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/limits.h"

namespace host {

// The largest picture a decoder may make. Decoders check a declared size
// against it as soon as they have read it, before they or a library they
// call allocate anything for the pixels; a host lowers maxPixels to what is
// left of a picture's budget.
struct PixelLimits {
  std::int64_t maxPixels = kMaxDecodedPixels;
  std::int32_t maxSide = kMaxDecodedSide;
  // The most pixels the picture can be drawn at, 0 when not known: a
  // decoder that can decode at a fraction of the size (JPEG) decodes no
  // larger than that.
  std::int64_t drawnPixels = 0;
  // When set, receives the size of a picture refused for it (both positive).
  struct Refusal {
    std::int64_t width = 0, height = 0;
  }* refused = nullptr;

  bool fits(std::int64_t width, std::int64_t height) const {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           width * height <= maxPixels;
  }
  bool admit(std::int64_t width, std::int64_t height) const {
    const bool ok = fits(width, height);
    if (!ok && refused != nullptr && width > 0 && height > 0) *refused = {width, height};
    return ok;
  }
};

class PixelBlock {
 public:
  // width x height pixels, zero-filled (transparent black); nothing when
  // limits do not admit that size or the pages cannot be had.
  static std::optional<PixelBlock> allocate(std::int64_t width, std::int64_t height,
                                            const PixelLimits& limits);

  PixelBlock(PixelBlock&& other) noexcept;
  PixelBlock& operator=(PixelBlock&& other) noexcept;
  PixelBlock(const PixelBlock&) = delete;
  PixelBlock& operator=(const PixelBlock&) = delete;
  ~PixelBlock();

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::uint32_t* pixels() const { return pixels_; }
  std::uint32_t* row(std::int32_t y) const {
    return pixels_ + std::size_t(y) * std::size_t(width_);
  }
  std::uint32_t& at(std::int32_t x, std::int32_t y) const { return row(y)[x]; }

  // Whether the colours are premultiplied by alpha already (a reduced
  // picture is averaged that way) rather than straight.
  bool premultiplied() const { return premultiplied_; }
  void markPremultiplied() { premultiplied_ = true; }

  // Gives up the pixels; the caller frees them with VirtualFree.
  std::uint32_t* release();

 private:
  PixelBlock(std::uint32_t* pixels, std::int32_t width, std::int32_t height)
      : pixels_(pixels), width_(width), height_(height) {}

  std::uint32_t* pixels_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  bool premultiplied_ = false;
};

// A block that a caller owns and a decoder makes once it knows the size. A
// decoder whose library reports errors with longjmp keeps only this (plain
// pointers) in the frame it jumps back to, so no destructor is skipped.
struct BlockSlot {
  const PixelLimits* limits;
  std::optional<PixelBlock>* block;

  // The new block, or null when the limits refuse the size or it cannot
  // be had.
  PixelBlock* make(std::int64_t width, std::int64_t height) const;
};

inline constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g,
                                    std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

}  // namespace host
