// SPDX-License-Identifier: MIT
#include "filter/stream/vstdio_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "filter/stream/byte_order.h"
#include "platform/system/windows.h"

// Every operation tolerates a stream without a file: stdio itself would
// crash on a null handle, and a failed open must stay a plain bad stream.

namespace {

constexpr std::uint32_t kPipeChunk = 1 << 16;
// The most a stream holds: its offsets are 32-bit, and a 32-bit process cannot
// allocate more than PTRDIFF_MAX bytes in one block.
constexpr std::uint32_t kMaxHeld = static_cast<std::uint64_t>(PTRDIFF_MAX) < UINT32_MAX
                                       ? static_cast<std::uint32_t>(PTRDIFF_MAX)
                                       : UINT32_MAX;

bool readOnly(const char* mode) { return mode[0] == 'r' && std::strchr(mode, '+') == nullptr; }

// Reads into block from offset on until n bytes are there or the data ends;
// the count read, or -1.
long long readInto(int fd, std::uint8_t* block, std::uint32_t offset, std::uint32_t n) {
  std::uint32_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd, block + offset + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  return done;
}

}  // namespace

VStdioFileStream::~VStdioFileStream() { close(); }

bool VStdioFileStream::open(const char* path, const char* mode) {
  close();
  if (path == nullptr || mode == nullptr) return false;
  if (readOnly(mode)) return openForReading(path);
  file = std::fopen(path, mode);
  return file != nullptr;
}

bool VStdioFileStream::openForReading(const char* path) {
  // Non-blocking, so a FIFO without a writer cannot hold the open up.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  const bool regular = ok && S_ISREG(st.st_mode);
  const bool pipe = ok && S_ISFIFO(st.st_mode);
  ok = ok && (regular || pipe) &&
       (!regular || (st.st_size >= 0 && static_cast<std::uint64_t>(st.st_size) <= kMaxHeld));
  if (ok && regular) {
    // Clamped again so the allocation's bound is plain to the compiler too.
    const auto size = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), kMaxHeld));
    bytes_ = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
    const long long got = bytes_ != nullptr ? readInto(fd, bytes_, 0, size) : -1;
    ok = got >= 0;
    length_ = ok ? static_cast<std::uint32_t>(got) : 0;
  } else if (ok) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::uint32_t capacity = 0;
    for (;;) {
      const std::uint32_t room = kMaxHeld - length_ < kPipeChunk ? kMaxHeld - length_ : kPipeChunk;
      if (room == 0) {
        ok = false;  // beyond the 32-bit sizes
        break;
      }
      if (capacity - length_ < room) {
        capacity = length_ + room;
        auto* grown = static_cast<std::uint8_t*>(std::realloc(bytes_, capacity));
        if (grown == nullptr) {
          ok = false;
          break;
        }
        bytes_ = grown;
      }
      const long long got = readInto(fd, bytes_, length_, room);
      if (got < 0) {
        ok = false;
        break;
      }
      length_ += static_cast<std::uint32_t>(got);
      if (got < room) break;
    }
  }
  if (ok) file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    std::free(bytes_);
    bytes_ = nullptr;
    length_ = 0;
    return false;
  }
  inMemory_ = true;
  position_ = 0;
  atEnd_ = false;
  modTime_ = static_cast<std::int32_t>(st.st_mtime);
  return true;
}

bool VStdioFileStream::seek(std::int32_t offset, int origin) {
  if (inMemory_) return cursor().seek(offset, origin);
  return file != nullptr && std::fseek(file, offset, origin) == 0;
}

bool VStdioFileStream::eof() {
  if (inMemory_) return atEnd_;
  return file == nullptr || std::feof(file) != 0;
}

bool VStdioFileStream::bad() { return file == nullptr; }
bool VStdioFileStream::error() { return !inMemory_ && file != nullptr && std::ferror(file) != 0; }

std::uint32_t VStdioFileStream::tell() {
  if (inMemory_) return position_;
  if (file == nullptr) return 0;
  const long at = std::ftell(file);
  return at < 0 ? 0 : static_cast<std::uint32_t>(at);
}

std::uint32_t VStdioFileStream::size() {
  if (inMemory_) return length_;
  if (file == nullptr) return 0;
  // Flushing and seeking back leave the position (a file being written).
  const long position = std::ftell(file);
  std::fflush(file);
  std::fseek(file, position, SEEK_SET);
  return static_cast<std::uint32_t>(_filelength(fileno(file)));
}

std::int32_t VStdioFileStream::modTime() {
  if (inMemory_) return modTime_;
  if (file == nullptr) return 0;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return 0;
  return static_cast<std::int32_t>(info.st_mtime);
}

std::uint64_t VStdioFileStream::stdioValue(unsigned n) {
  std::uint8_t b[8] = {};
  if (file == nullptr || std::fread(b, n, 1, file) != 1) return 0;
  switch (n) {
    case 1: return b[0];
    case 2: return stream_bytes::word(b, bigEndian);
    case 4: return stream_bytes::dword(b, bigEndian);
    default: return stream_bytes::qword(b, bigEndian);
  }
}

std::uint8_t VStdioFileStream::readByte() {
  if (inMemory_) return static_cast<std::uint8_t>(cursor().value(1, bigEndian));
  return static_cast<std::uint8_t>(stdioValue(1));
}

std::uint16_t VStdioFileStream::readWord() {
  if (inMemory_) return static_cast<std::uint16_t>(cursor().value(2, bigEndian));
  return static_cast<std::uint16_t>(stdioValue(2));
}

std::uint32_t VStdioFileStream::readDword() {
  if (inMemory_) return static_cast<std::uint32_t>(cursor().value(4, bigEndian));
  return static_cast<std::uint32_t>(stdioValue(4));
}

std::uint64_t VStdioFileStream::readQword() {
  if (inMemory_) return cursor().value(8, bigEndian);
  return stdioValue(8);
}

std::uint32_t VStdioFileStream::read(void* buffer, std::uint32_t size, std::uint32_t count) {
  if (inMemory_) return cursor().read(buffer, size, count);
  if (file == nullptr || buffer == nullptr || size == 0 || count == 0) return 0;
  return static_cast<std::uint32_t>(std::fread(buffer, size, count, file));
}

char* VStdioFileStream::readLine(char* buffer, std::uint32_t capacity) {
  if (inMemory_) return cursor().readLine(buffer, capacity);
  if (file == nullptr || buffer == nullptr || capacity <= 1) return nullptr;
  const int limit = capacity > INT32_MAX ? INT32_MAX : static_cast<int>(capacity);
  return std::fgets(buffer, limit, file);
}

void VStdioFileStream::writeByte(std::uint32_t value) {
  if (file != nullptr) std::fputc(static_cast<std::uint8_t>(value), file);
}

std::uint32_t VStdioFileStream::write(const void* data, std::uint32_t size, std::uint32_t count) {
  if (file == nullptr || data == nullptr || size == 0 || count == 0) return 0;
  return static_cast<std::uint32_t>(std::fwrite(data, size, count, file));
}

std::int32_t VStdioFileStream::writeString(const char* text) {
  if (file == nullptr || text == nullptr) return EOF;
  return std::fputs(text, file);
}

std::int32_t VStdioFileStream::writeFormatted(const char* format, va_list args) {
  if (file == nullptr || format == nullptr) return -1;
  return std::vfprintf(file, format, args);
}

void VStdioFileStream::close() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  std::free(bytes_);
  bytes_ = nullptr;
  length_ = position_ = 0;
  atEnd_ = inMemory_ = false;
}
