// SPDX-License-Identifier: MIT
#include "filter/stream/vmem_stream.h"

#include <cstdlib>
#include <cstring>

#include "filter/stream/byte_order.h"
#include "platform/system/windows.h"

VMemStream::VMemStream(std::uint8_t* block, std::uint32_t size)
    : external(true), buffer(block), length(block != nullptr ? size : 0) {}

VMemStream::VMemStream(AllocFn alloc, FreeFn release, ReallocFn reallocate, std::uint32_t growth,
                       std::uint32_t initialCapacity)
    : external(false),
      allocFn(alloc),
      freeFn(release),
      reallocFn(reallocate),
      growStep(growth),
      capacity(initialCapacity) {
  buffer = allocFn != nullptr ? static_cast<std::uint8_t*>(allocFn(capacity)) : nullptr;
  if (buffer == nullptr) {
    failed = true;
    capacity = 0;
  }
}

VMemStream::~VMemStream() { close(); }

void* VMemStream::runtimeAlloc(std::uint32_t size) { return std::malloc(size); }
void VMemStream::runtimeFree(void* block) { std::free(block); }
void* VMemStream::runtimeRealloc(void* block, std::uint32_t size) {
  return std::realloc(block, size);
}

std::uint8_t* VMemStream::detach() {
  if (external) return nullptr;
  std::uint8_t* block = buffer;
  buffer = nullptr;
  return block;
}

stream_bytes::Cursor VMemStream::cursor() { return {buffer, length, position, atEnd}; }

bool VMemStream::seek(std::int32_t offset, int origin) { return cursor().seek(offset, origin); }

std::uint8_t VMemStream::readByte() {
  return static_cast<std::uint8_t>(cursor().value(1, bigEndian));
}
std::uint16_t VMemStream::readWord() {
  return static_cast<std::uint16_t>(cursor().value(2, bigEndian));
}
std::uint32_t VMemStream::readDword() {
  return static_cast<std::uint32_t>(cursor().value(4, bigEndian));
}
std::uint64_t VMemStream::readQword() { return cursor().value(8, bigEndian); }

std::uint32_t VMemStream::read(void* out, std::uint32_t size, std::uint32_t count) {
  return cursor().read(out, size, count);
}

char* VMemStream::readLine(char* out, std::uint32_t capacityBytes) {
  return cursor().readLine(out, capacityBytes);
}

void VMemStream::writeByte(std::uint32_t value) {
  const auto byte = static_cast<std::uint8_t>(value);
  if (!external) {
    write(&byte, 1, 1);
    return;
  }
  if (buffer != nullptr && position < length) buffer[position++] = byte;
}

std::uint32_t VMemStream::write(const void* data, std::uint32_t size, std::uint32_t count) {
  if (failed || size == 0 || count == 0 || data == nullptr) return 0;
  const std::uint64_t request = std::uint64_t{size} * count;
  const auto* from = static_cast<const std::uint8_t*>(data);

  if (external) {
    // Past the end (after a seek there) nothing fits.
    if (buffer == nullptr || position >= length) return 0;
    const std::uint32_t left = length - position;
    const std::uint32_t n = request < left ? static_cast<std::uint32_t>(request) : left;
    std::memcpy(buffer + position, from, n);
    position += n;
    return n / size;
  }

  // Positions are 32-bit: a write that would pass 4 GiB cannot be kept.
  if (buffer == nullptr || request > UINT32_MAX - std::uint64_t{position}) {
    failed = buffer == nullptr ? true : failed;
    return 0;
  }
  // A seek past the end leaves a gap, which reads back as zeros, as in a file.
  while (position > length) {
    static const std::uint8_t zeros[4096] = {};
    const std::uint32_t gapEnd = position;
    const std::uint32_t n = gapEnd - length < sizeof zeros ? gapEnd - length : sizeof zeros;
    position = length;
    if (write(zeros, 1, n) != n) {
      position = gapEnd;
      return 0;
    }
    position = gapEnd;
  }
  std::uint32_t total = static_cast<std::uint32_t>(request);
  std::uint32_t first = 0;
  if (position < capacity) {
    first = capacity - position < total ? capacity - position : total;
    std::memcpy(buffer + position, from, first);
    position += first;
    total -= first;
    if (position >= length) length = position;
  }
  if (total > 0) {
    length = position = capacity;
    const std::uint32_t step = growStep > total ? growStep : total;
    if (step > UINT32_MAX - capacity) {
      failed = true;
      return 0;
    }
    const std::uint32_t grown = capacity + step;
    std::uint8_t* block = nullptr;
    if (reallocFn != nullptr) {
      block = static_cast<std::uint8_t*>(reallocFn(buffer, grown));
    } else if (allocFn != nullptr) {
      block = static_cast<std::uint8_t*>(allocFn(grown));
      if (block != nullptr) {
        std::memcpy(block, buffer, length);
        if (freeFn != nullptr) freeFn(buffer);
      }
    }
    // The old block stays ours when growth fails, so nothing written is lost.
    if (block == nullptr) {
      failed = true;
      return 0;
    }
    buffer = block;
    capacity = grown;
    std::memcpy(buffer + position, from + first, total);
    position += total;
    length += total;
  }
  return (first + total) / size;
}

std::int32_t VMemStream::writeString(const char* text) {
  if (text == nullptr) return 0;
  const std::size_t n = std::strlen(text);
  if (n > INT32_MAX) return -1;
  return static_cast<std::int32_t>(write(text, 1, static_cast<std::uint32_t>(n)));
}

std::int32_t VMemStream::writeFormatted(const char* format, va_list args) {
  if (format == nullptr) return -1;
  char area[kFormatArea];
  const int n = _vsnprintf(area, sizeof area, format, args);
  if (n > 0) write(area, static_cast<std::uint32_t>(n), 1);
  return n;
}

void VMemStream::close() {
  if (external) return;
  if (buffer != nullptr && freeFn != nullptr) freeFn(buffer);
  buffer = nullptr;
  position = length = capacity = 0;
  failed = atEnd = false;
}
