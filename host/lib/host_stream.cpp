#include "host/lib/host_stream.h"

#include <sys/stat.h>

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace host {

FileStream::~FileStream() { close(); }

bool FileStream::open(const char* path, const char* mode) {
  close();
  // Reading only: a format test must never create or truncate a file.
  if (path == nullptr || mode == nullptr || std::strchr(mode, 'w') != nullptr ||
      std::strchr(mode, 'a') != nullptr || std::strchr(mode, '+') != nullptr) {
    return false;
  }
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  file_ = std::fopen(path, "rb");
  if (file_ == nullptr) return false;
  // The stream interface counts in 32 bits; a larger file reads as its
  // first 4 GiB, which is all a format test looks at anyway.
  size_ = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                       : static_cast<std::uint32_t>(st.st_size);
  modTime_ = static_cast<std::int32_t>(st.st_mtime);
  atEnd_ = false;
  return true;
}

bool FileStream::seek(std::int32_t offset, int origin) {
  if (file_ == nullptr) return false;
  const int whence = origin == kFromCurrent ? SEEK_CUR : origin == kFromEnd ? SEEK_END : SEEK_SET;
  if (origin != kFromStart && origin != kFromCurrent && origin != kFromEnd) return false;
  if (std::fseek(file_, offset, whence) != 0) return false;
  atEnd_ = false;
  return true;
}

bool FileStream::eof() { return file_ == nullptr || atEnd_; }
bool FileStream::bad() { return file_ == nullptr; }
bool FileStream::error() { return file_ == nullptr || std::ferror(file_) != 0; }

std::uint32_t FileStream::tell() {
  if (file_ == nullptr) return 0;
  const long at = std::ftell(file_);
  return at < 0 ? 0 : static_cast<std::uint32_t>(at);
}

std::uint32_t FileStream::size() { return size_; }
std::int32_t FileStream::modTime() { return modTime_; }

namespace {

// n little-endian bytes through the stream's read; 0 when they are not all there.
std::uint64_t readLittleEndianFrom(VStream& stream, unsigned n) {
  std::uint8_t bytes[8] = {};
  if (stream.read(bytes, n, 1) != 1) return 0;
  std::uint64_t value = 0;
  for (unsigned i = n; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

std::uint64_t FileStream::readLittleEndian(unsigned n) { return readLittleEndianFrom(*this, n); }

std::uint8_t FileStream::readByte() { return static_cast<std::uint8_t>(readLittleEndian(1)); }
std::uint16_t FileStream::readWord() { return static_cast<std::uint16_t>(readLittleEndian(2)); }
std::uint32_t FileStream::readDword() { return static_cast<std::uint32_t>(readLittleEndian(4)); }
std::uint64_t FileStream::readQword() { return readLittleEndian(8); }

std::uint32_t FileStream::read(void* buffer, std::uint32_t size, std::uint32_t count) {
  if (file_ == nullptr || buffer == nullptr || size == 0 || count == 0) return 0;
  const std::size_t got = std::fread(buffer, size, count, file_);
  if (got < count) atEnd_ = true;
  return static_cast<std::uint32_t>(got);
}

char* FileStream::readLine(char* buffer, std::uint32_t capacity) {
  if (file_ == nullptr || buffer == nullptr || capacity == 0 || capacity > INT32_MAX) {
    return nullptr;
  }
  char* line = std::fgets(buffer, static_cast<int>(capacity), file_);
  if (line == nullptr) atEnd_ = true;
  return line;
}

void FileStream::writeByte(std::uint32_t) {}
std::uint32_t FileStream::writeWord(std::uint32_t) { return 0; }
std::uint32_t FileStream::writeDword(std::uint32_t) { return 0; }
std::uint32_t FileStream::writeQword(std::uint64_t) { return 0; }
std::uint32_t FileStream::write(const void*, std::uint32_t, std::uint32_t) { return 0; }
std::int32_t FileStream::writeString(const char*) { return -1; }
std::int32_t FileStream::writeFormatted(const char*, va_list) { return -1; }

void FileStream::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  atEnd_ = false;
}

bool MemoryStream::seek(std::int32_t offset, int origin) {
  std::int64_t base = 0;
  if (origin == kFromCurrent) {
    base = static_cast<std::int64_t>(position_);
  } else if (origin == kFromEnd) {
    base = static_cast<std::int64_t>(data_.size());
  } else if (origin != kFromStart) {
    return false;
  }
  const std::int64_t target = base + offset;
  // Like a file: anywhere from the start on, past the end included.
  if (target < 0 || target > INT32_MAX) return false;
  position_ = static_cast<std::size_t>(target);
  atEnd_ = false;
  return true;
}

std::uint32_t MemoryStream::size() {
  return data_.size() > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(data_.size());
}

std::uint64_t MemoryStream::readLittleEndian(unsigned n) { return readLittleEndianFrom(*this, n); }

std::uint32_t MemoryStream::read(void* buffer, std::uint32_t size, std::uint32_t count) {
  if (buffer == nullptr || size == 0 || count == 0) return 0;
  const std::size_t left = position_ < data_.size() ? data_.size() - position_ : 0;
  const std::size_t whole = std::min<std::uint64_t>(count, left / size);
  std::memcpy(buffer, data_.data() + position_, whole * size);
  position_ += whole * size;
  if (whole < count) atEnd_ = true;
  return static_cast<std::uint32_t>(whole);
}

char* MemoryStream::readLine(char* buffer, std::uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return nullptr;
  std::uint32_t n = 0;
  while (n + 1 < capacity && position_ < data_.size()) {
    const char c = static_cast<char>(data_[position_++]);
    buffer[n++] = c;
    if (c == '\n') break;
  }
  if (n == 0) {
    atEnd_ = true;
    return nullptr;
  }
  buffer[n] = '\0';
  return buffer;
}

}  // namespace host
