// SPDX-License-Identifier: MIT
// Bounds-checked little-endian reads over an encoded picture. A read past
// the end yields 0 and marks the reader short, so a decoder tests once at the
// end of a step instead of after every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool shortRead() const { return short_; }

  void seek(std::size_t pos) {
    if (pos > data_.size()) {
      short_ = true;
      pos_ = data_.size();
    } else {
      pos_ = pos;
    }
  }
  void skip(std::size_t n) {
    if (n > remaining()) {
      short_ = true;
      pos_ = data_.size();
    } else {
      pos_ += n;
    }
  }
  std::uint8_t u8() {
    if (pos_ >= data_.size()) {
      short_ = true;
      return 0;
    }
    return data_[pos_++];
  }
  std::uint16_t u16() {
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  std::uint32_t u32() {
    const std::uint32_t lo = u16();
    return lo | (std::uint32_t{u16()} << 16);
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool short_ = false;
};

}  // namespace host
