// The host's own streams over a file or a block of memory, handed to a
// filter's format test. They read only; the write operations report that
// nothing was written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "filter/stream/vstream.h"

namespace host {

class FileStream final : public VStream {
 public:
  FileStream() = default;
  ~FileStream() override;

  bool open(const char* path, const char* mode) override;
  bool seek(std::int32_t offset, int origin) override;
  bool eof() override;
  bool bad() override;
  bool error() override;
  std::uint32_t tell() override;
  std::uint32_t size() override;
  std::int32_t modTime() override;
  std::uint8_t readByte() override;
  std::uint16_t readWord() override;
  std::uint32_t readDword() override;
  std::uint64_t readQword() override;
  std::uint32_t read(void* buffer, std::uint32_t size, std::uint32_t count) override;
  char* readLine(char* buffer, std::uint32_t capacity) override;
  void writeByte(std::uint32_t value) override;
  std::uint32_t writeWord(std::uint32_t value) override;
  std::uint32_t writeDword(std::uint32_t value) override;
  std::uint32_t writeQword(std::uint64_t value) override;
  std::uint32_t write(const void* data, std::uint32_t size, std::uint32_t count) override;
  std::int32_t writeString(const char* text) override;
  std::int32_t writeFormatted(const char* format, va_list args) override;
  void close() override;

 private:
  // Reads n little-endian bytes; a short read sets the end state and yields 0.
  std::uint64_t readLittleEndian(unsigned n);

  std::FILE* file_ = nullptr;
  std::uint32_t size_ = 0;
  std::int32_t modTime_ = 0;
  bool atEnd_ = false;
};

// Reads a block the caller keeps alive for the stream's life.
class MemoryStream final : public VStream {
 public:
  explicit MemoryStream(std::span<const std::uint8_t> data) : data_(data) {}

  bool seek(std::int32_t offset, int origin) override;
  bool eof() override { return atEnd_; }
  bool bad() override { return false; }
  std::uint32_t tell() override { return static_cast<std::uint32_t>(position_); }
  std::uint32_t size() override;
  std::uint8_t readByte() override { return static_cast<std::uint8_t>(readLittleEndian(1)); }
  std::uint16_t readWord() override { return static_cast<std::uint16_t>(readLittleEndian(2)); }
  std::uint32_t readDword() override { return static_cast<std::uint32_t>(readLittleEndian(4)); }
  std::uint64_t readQword() override { return readLittleEndian(8); }
  std::uint32_t read(void* buffer, std::uint32_t size, std::uint32_t count) override;
  char* readLine(char* buffer, std::uint32_t capacity) override;
  void writeByte(std::uint32_t) override {}
  std::uint32_t writeWord(std::uint32_t) override { return 0; }
  std::uint32_t writeDword(std::uint32_t) override { return 0; }
  std::uint32_t writeQword(std::uint64_t) override { return 0; }
  std::uint32_t write(const void*, std::uint32_t, std::uint32_t) override { return 0; }
  std::int32_t writeString(const char*) override { return -1; }
  std::int32_t writeFormatted(const char*, va_list) override { return -1; }

 private:
  std::uint64_t readLittleEndian(unsigned n);

  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
  bool atEnd_ = false;
};

}  // namespace host
