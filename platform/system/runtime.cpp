// SPDX-License-Identifier: MIT
// MulDiv and the runtime extras the streams use.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/system/windows.h"

extern "C" {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t divisor = c;
  // Round to nearest with halves away from zero: add half the divisor in
  // the direction of the result's sign before truncating.
  const bool negative = (product < 0) != (divisor < 0);
  if (product < 0) product = -product;
  if (divisor < 0) divisor = -divisor;
  std::int64_t quotient = (product + divisor / 2) / divisor;
  if (negative) quotient = -quotient;
  if (quotient > INT32_MAX || quotient < INT32_MIN) return -1;
  return static_cast<int>(quotient);
}

long _filelength(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return -1;
  return static_cast<long>(info.st_size);
}

int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args) {
  // Windows convention: the length written when it fits (no terminator when
  // it fills the buffer exactly), -1 when the text does not fit.
  va_list copy;
  va_copy(copy, args);
  // Measure first: only a text shorter than count gets its terminator.
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) return -1;
  const auto length = static_cast<std::size_t>(needed);
  if (length < count) {
    std::vsnprintf(buffer, count, format, args);
    return needed;
  }
  // Too long or exactly count: the first count characters, no terminator.
  char stackText[256];
  char* text = length < sizeof stackText ? stackText : new (std::nothrow) char[length + 1];
  if (text == nullptr) return -1;
  std::vsnprintf(text, length + 1, format, args);
  for (std::size_t i = 0; i < count; ++i) buffer[i] = text[i];
  if (text != stackText) delete[] text;
  return length == count ? needed : -1;
}

}  // extern "C"
