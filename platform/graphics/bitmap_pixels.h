// SPDX-License-Identifier: MIT
// The pixels a recorded bitmap keeps: a copy of its own, or the pages of a
// block its caller handed over read-only (platform/system/shared_pages.h),
// shared with every recording of it and never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/system/shared_pages.h"

namespace platform::graphics {

class BitmapPixels {
 public:
  BitmapPixels() = default;
  explicit BitmapPixels(std::unique_ptr<std::uint32_t[]> copy) : copy_(std::move(copy)) {}
  BitmapPixels(std::shared_ptr<const system::SharedPages> pages, std::size_t offset)
      : pages_(std::move(pages)), offset_(offset) {}

  // Not const because cairo takes the data of a surface it only reads from.
  // Ask for it at each use: shared pages move once if their caller takes
  // them back for writing.
  std::uint32_t* get() const {
    if (!pages_) return copy_.get();
    auto* data = const_cast<unsigned char*>(pages_->data()) + offset_;
    return reinterpret_cast<std::uint32_t*>(data);
  }
  // True when the pixels are the caller's handed-over pages, not a copy.
  bool shared() const { return pages_ != nullptr; }

  friend bool operator==(const BitmapPixels& p, std::nullptr_t) { return p.get() == nullptr; }

 private:
  std::unique_ptr<std::uint32_t[]> copy_;
  std::shared_ptr<const system::SharedPages> pages_;
  std::size_t offset_ = 0;
};

}  // namespace platform::graphics
