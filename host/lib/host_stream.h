// SPDX-License-Identifier: MIT
// The host's own stream over a block of memory, handed to a filter's format
// test (files are read into memory first, see input_file.h). It reads by
// the filter's own rules (byte_cursor.h), so a test gives the same answer
// over it as over the filter's streams; the write operations report that
// nothing was written.
#pragma once

#include <cstdint>
#include <span>

#include "filter/stream/byte_cursor.h"
#include "filter/stream/vstream.h"

namespace host {

// Reads a block the caller keeps alive for the stream's life (of which the
// 32-bit sizes reach the first 4 GiB).
class MemoryStream final : public VStream {
 public:
  explicit MemoryStream(std::span<const std::uint8_t> data)
      : data_(data.data()),
        length_(data.size() > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(data.size())) {}

  bool seek(std::int32_t offset, int origin) override { return cursor().seek(offset, origin); }
  bool eof() override { return atEnd_; }
  bool bad() override { return false; }
  std::uint32_t tell() override { return position_; }
  std::uint32_t size() override { return length_; }
  std::uint8_t readByte() override {
    return static_cast<std::uint8_t>(cursor().value(1, bigEndian));
  }
  std::uint16_t readWord() override {
    return static_cast<std::uint16_t>(cursor().value(2, bigEndian));
  }
  std::uint32_t readDword() override {
    return static_cast<std::uint32_t>(cursor().value(4, bigEndian));
  }
  std::uint64_t readQword() override { return cursor().value(8, bigEndian); }
  std::uint32_t read(void* buffer, std::uint32_t size, std::uint32_t count) override {
    return cursor().read(buffer, size, count);
  }
  char* readLine(char* buffer, std::uint32_t capacity) override {
    return cursor().readLine(buffer, capacity);
  }
  void writeByte(std::uint32_t) override {}
  std::uint32_t writeWord(std::uint32_t) override { return 0; }
  std::uint32_t writeDword(std::uint32_t) override { return 0; }
  std::uint32_t writeQword(std::uint64_t) override { return 0; }
  std::uint32_t write(const void*, std::uint32_t, std::uint32_t) override { return 0; }
  std::int32_t writeString(const char*) override { return -1; }
  std::int32_t writeFormatted(const char*, va_list) override { return -1; }

 private:
  stream_bytes::Cursor cursor() { return {data_, length_, position_, atEnd_}; }

  const std::uint8_t* data_;
  std::uint32_t length_;
  std::uint32_t position_ = 0;
  bool atEnd_ = false;
};

}  // namespace host
