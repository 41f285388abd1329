// SPDX-License-Identifier: MIT
// A VStream over a file. A file opened for reading only is read whole at
// open (a regular file, or a FIFO to its end) and read from memory by the
// rules of byte_cursor.h, which the memory stream follows too: no system
// call per record, and the same bytes read the same from either source.
// Other modes go through stdio. Devices and folders do not open for
// reading, and neither does a file beyond the 32-bit sizes.
#pragma once

#include <cstdio>

#include "filter/stream/byte_cursor.h"
#include "filter/stream/vordered_stream.h"

class VStdioFileStream : public VOrderedStream {
 public:
  VStdioFileStream() = default;
  // Takes over an open file (or null: the stream is then bad); it is read
  // and written through stdio.
  explicit VStdioFileStream(std::FILE* handle) : file(handle) {}
  ~VStdioFileStream() override;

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
  std::uint32_t write(const void* data, std::uint32_t size, std::uint32_t count) override;
  std::int32_t writeString(const char* text) override;
  __attribute__((format(printf, 2, 0))) std::int32_t writeFormatted(const char* format,
                                                                    va_list args) override;
  void close() override;

  std::FILE* file = nullptr;  // null when nothing is open

 private:
  bool openForReading(const char* path);
  stream_bytes::Cursor cursor() { return {bytes_, length_, position_, atEnd_}; }
  // A stdio value read of n bytes by the shared rules.
  std::uint64_t stdioValue(unsigned n);

  // The bytes of a file opened for reading only (inMemory_).
  std::uint8_t* bytes_ = nullptr;
  std::uint32_t length_ = 0;
  std::uint32_t position_ = 0;
  bool atEnd_ = false;
  bool inMemory_ = false;
  std::int32_t modTime_ = 0;
};
