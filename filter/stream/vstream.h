// SPDX-License-Identifier: MIT
// The byte stream every piece of WPG data is read through. The host
// implements the same interface for the stream it hands to the signature
// test, so the operations, their order and their types are a contract:
// keep the declaration order below.
#pragma once

#include <cstdarg>
#include <cstdint>

class VStream {
 public:
  // Origins of seek, equal to the stdio ones.
  static constexpr int kFromStart = 0;
  static constexpr int kFromCurrent = 1;
  static constexpr int kFromEnd = 2;

  VStream() = default;
  VStream(const VStream&) = delete;
  VStream& operator=(const VStream&) = delete;

  // The operations with a default are inline: the host implements this
  // interface without linking the filter.
  virtual ~VStream() = default;
  virtual bool open(const char* /*path*/, const char* /*mode*/) { return true; }
  virtual bool seek(std::int32_t offset, int origin) = 0;
  virtual bool eof() = 0;
  virtual bool bad() = 0;
  virtual bool error() { return false; }
  virtual std::uint32_t tell() = 0;
  virtual std::uint32_t size() = 0;
  virtual std::int32_t modTime() { return 0; }
  virtual std::uint8_t readByte() = 0;
  virtual std::uint16_t readWord() = 0;
  virtual std::uint32_t readDword() = 0;
  virtual std::uint64_t readQword() = 0;
  virtual std::uint32_t read(void* buffer, std::uint32_t size, std::uint32_t count) = 0;
  virtual char* readLine(char* buffer, std::uint32_t capacity) = 0;
  virtual void writeByte(std::uint32_t value) = 0;
  virtual std::uint32_t writeWord(std::uint32_t value) = 0;
  virtual std::uint32_t writeDword(std::uint32_t value) = 0;
  virtual std::uint32_t writeQword(std::uint64_t value) = 0;
  virtual std::uint32_t write(const void* data, std::uint32_t size, std::uint32_t count) = 0;
  virtual std::int32_t writeString(const char* text) = 0;
  __attribute__((format(printf, 2, 0))) virtual std::int32_t writeFormatted(const char* format,
                                                                            va_list args) = 0;
  virtual void close() {}

  bool bigEndian = false;
};
