#include "filter/stream/vstdio_file_stream.h"

#include <sys/stat.h>

#include "filter/stream/byte_order.h"
#include "platform/system/windows.h"

// Every operation tolerates a stream without a file: stdio itself would
// crash on a null handle, and a failed open must stay a plain bad stream.

VStdioFileStream::~VStdioFileStream() { close(); }

bool VStdioFileStream::open(const char* path, const char* mode) {
  close();
  if (path == nullptr || mode == nullptr) return false;
  file = std::fopen(path, mode);
  return file != nullptr;
}

bool VStdioFileStream::seek(std::int32_t offset, int origin) {
  return file != nullptr && std::fseek(file, offset, origin) == 0;
}

bool VStdioFileStream::eof() { return file == nullptr || std::feof(file) != 0; }
bool VStdioFileStream::bad() { return file == nullptr; }
bool VStdioFileStream::error() { return file != nullptr && std::ferror(file) != 0; }

std::uint32_t VStdioFileStream::tell() {
  return file == nullptr ? 0 : static_cast<std::uint32_t>(std::ftell(file));
}

std::uint32_t VStdioFileStream::size() {
  if (file == nullptr) return 0;
  // Flushing and seeking back also clears the end-of-file indicator.
  const long position = std::ftell(file);
  std::fflush(file);
  std::fseek(file, position, SEEK_SET);
  return static_cast<std::uint32_t>(_filelength(fileno(file)));
}

std::int32_t VStdioFileStream::modTime() {
  if (file == nullptr) return 0;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return 0;
  return static_cast<std::int32_t>(info.st_mtime);
}

std::uint8_t VStdioFileStream::readByte() {
  if (file == nullptr) return 0xFF;
  return static_cast<std::uint8_t>(std::getc(file));
}

std::uint16_t VStdioFileStream::readWord() {
  std::uint8_t b[2];
  if (file == nullptr || std::fread(b, 2, 1, file) != 1) return 0;
  return stream_bytes::word(b, bigEndian);
}

std::uint32_t VStdioFileStream::readDword() {
  std::uint8_t b[4];
  if (file == nullptr || std::fread(b, 4, 1, file) != 1) return 0;
  return stream_bytes::dword(b, bigEndian);
}

std::uint64_t VStdioFileStream::readQword() {
  std::uint8_t b[8];
  if (file == nullptr || std::fread(b, 8, 1, file) != 1) return 0;
  return stream_bytes::qword(b, bigEndian);
}

std::uint32_t VStdioFileStream::read(void* buffer, std::uint32_t size, std::uint32_t count) {
  if (file == nullptr || buffer == nullptr || size == 0 || count == 0) return 0;
  return static_cast<std::uint32_t>(std::fread(buffer, size, count, file));
}

char* VStdioFileStream::readLine(char* buffer, std::uint32_t capacity) {
  if (file == nullptr || buffer == nullptr || capacity <= 1) return nullptr;
  const int limit = capacity > INT32_MAX ? INT32_MAX : static_cast<int>(capacity);
  return std::fgets(buffer, limit, file);
}

void VStdioFileStream::writeByte(std::uint32_t value) {
  if (file != nullptr) std::fputc(static_cast<std::uint8_t>(value), file);
}

std::uint32_t VStdioFileStream::writeWord(std::uint32_t value) {
  std::uint8_t b[2];
  stream_bytes::putWord(b, static_cast<std::uint16_t>(value), bigEndian);
  return write(b, 2, 1);
}

std::uint32_t VStdioFileStream::writeDword(std::uint32_t value) {
  std::uint8_t b[4];
  stream_bytes::putDword(b, value, bigEndian);
  return write(b, 4, 1);
}

std::uint32_t VStdioFileStream::writeQword(std::uint64_t value) {
  std::uint8_t b[8];
  stream_bytes::putQword(b, value, bigEndian);
  return write(b, 8, 1);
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
}
