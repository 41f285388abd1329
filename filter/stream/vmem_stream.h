// SPDX-License-Identifier: MIT
// A VStream over a block of memory: either a caller's block, read (and
// overwritten) in place, or a block of its own that grows as it is written
// and can be handed over with detach. It reads by the rules of
// byte_cursor.h, as the file stream does.
#pragma once

#include "filter/stream/byte_cursor.h"
#include "filter/stream/vordered_stream.h"

class VMemStream : public VOrderedStream {
 public:
  using AllocFn = void* (*)(std::uint32_t size);
  using FreeFn = void (*)(void* block);
  using ReallocFn = void* (*)(void* block, std::uint32_t size);

  static constexpr std::uint32_t kDefaultBlock = 65535;
  // Formatted output is produced in an area of this size first.
  static constexpr std::uint32_t kFormatArea = 1024;

  // Over a caller's block: never grown, released or handed over.
  VMemStream(std::uint8_t* block, std::uint32_t size);
  // An owned block of capacity bytes, allocated at once; a failed
  // allocation leaves the stream failed.
  VMemStream(AllocFn alloc, FreeFn release, ReallocFn reallocate,
             std::uint32_t growth = kDefaultBlock, std::uint32_t initialCapacity = kDefaultBlock);
  ~VMemStream() override;

  // The runtime heap's functions in the shape the stream calls them.
  static void* runtimeAlloc(std::uint32_t size);
  static void runtimeFree(void* block);
  static void* runtimeRealloc(void* block, std::uint32_t size);

  // Hands the owned block over (null for a caller's block).
  std::uint8_t* detach();

  bool seek(std::int32_t offset, int origin) override;
  bool eof() override { return atEnd; }
  bool bad() override { return length == 0; }
  bool error() override { return failed; }
  std::uint32_t tell() override { return position; }
  std::uint32_t size() override { return length; }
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

  bool external;
  bool atEnd = false;
  bool failed = false;
  std::uint8_t* buffer = nullptr;
  std::uint32_t length = 0;
  std::uint32_t position = 0;
  AllocFn allocFn = nullptr;
  FreeFn freeFn = nullptr;
  ReallocFn reallocFn = nullptr;
  std::uint32_t growStep = 0;
  std::uint32_t capacity = 0;

 private:
  // The shared reading rules (byte_cursor.h) over this stream's fields.
  stream_bytes::Cursor cursor();
};
