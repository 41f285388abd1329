// SPDX-License-Identifier: MIT
#include "host/lib/decode/pixel_block.h"

#include <utility>

#include "platform/system/windows.h"

namespace host {

std::optional<PixelBlock> PixelBlock::allocate(std::int64_t width, std::int64_t height,
                                               const PixelLimits& limits) {
  // The absolute caps hold whatever a caller's limits say.
  if (!limits.admit(width, height) || !PixelLimits{}.admit(width, height)) return std::nullopt;
  const auto bytes = static_cast<SIZE_T>(width * height * 4);
  void* block = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (block == nullptr) return std::nullopt;
  return PixelBlock(static_cast<std::uint32_t*>(block), static_cast<std::int32_t>(width),
                    static_cast<std::int32_t>(height));
}

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      premultiplied_(other.premultiplied_) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
  if (this != &other) {
    if (pixels_ != nullptr) VirtualFree(pixels_, 0, MEM_RELEASE);
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
    premultiplied_ = other.premultiplied_;
  }
  return *this;
}

PixelBlock::~PixelBlock() {
  if (pixels_ != nullptr) VirtualFree(pixels_, 0, MEM_RELEASE);
}

PixelBlock* BlockSlot::make(std::int64_t width, std::int64_t height) const {
  *block = PixelBlock::allocate(width, height, *limits);
  return block->has_value() ? &**block : nullptr;
}

std::uint32_t* PixelBlock::release() { return std::exchange(pixels_, nullptr); }

}  // namespace host
