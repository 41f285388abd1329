// SPDX-License-Identifier: MIT
#include "platform/graphics/text/utf.h"

namespace platform::graphics::text {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
bool isHigh(WCHAR16 u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(WCHAR16 u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

std::vector<char32_t> decodeUtf16(const WCHAR16* units, std::size_t count) {
  std::vector<char32_t> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const WCHAR16 u = units[i];
    if (isHigh(u) && i + 1 < count && isLow(units[i + 1])) {
      out.push_back(0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
      ++i;
    } else if (isHigh(u) || isLow(u)) {
      out.push_back(kReplacement);
    } else {
      out.push_back(u);
    }
  }
  return out;
}

std::string encodeUtf8(const std::vector<char32_t>& codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string utf8FromZeroTerminated(const WCHAR16* units, std::size_t maxUnits) {
  std::size_t n = 0;
  while (n < maxUnits && units[n] != 0) ++n;
  return encodeUtf8(decodeUtf16(units, n));
}

}  // namespace platform::graphics::text

namespace platform::graphics::text {

std::u16string utf16FromUtf8(const std::string& utf8) {
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    char32_t c = s[i];
    std::size_t extra = 0;
    char32_t min = 0;
    if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, c &= 0x07, min = 0x10000;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, c &= 0x0F, min = 0x800;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, c &= 0x1F, min = 0x80;
    } else if (c >= 0x80) {
      c = 0xFFFD;
    }
    ++i;
    for (std::size_t k = 0; k < extra; ++k) {
      if (i >= n || (s[i] & 0xC0) != 0x80) {
        c = 0xFFFD;
        extra = 0;
        break;
      }
      c = (c << 6) | (s[i] & 0x3F);
      ++i;
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace platform::graphics::text
