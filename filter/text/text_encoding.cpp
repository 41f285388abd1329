// SPDX-License-Identifier: MIT
#include "filter/text/text_encoding.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <utility>

namespace glib::text {

namespace {

// 0x80 to 0x9F; the five bytes the code page leaves unassigned map to the
// control characters of the same value, as the system's converter does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf16(std::vector<WCHAR16>& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x10000) {
    out.push_back(static_cast<WCHAR16>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<WCHAR16>(0xD800 + (c >> 10)));
  out.push_back(static_cast<WCHAR16>(0xDC00 + (c & 0x3FF)));
}

// The locale name the environment gives the character classes, as
// setlocale(LC_ALL, "") reads it: LC_ALL, else LC_CTYPE, else LANG.
std::string userCtypeName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// The user's character classes as locale objects, made once per name the
// environment gives (making one reads the locale's files: tens of
// microseconds, too slow for every text record) and freed when the module
// is unloaded, so a host that loads and unloads it leaks nothing.
class UserCtypeLocales {
 public:
  UserCtypeLocales() = default;
  UserCtypeLocales(const UserCtypeLocales&) = delete;
  UserCtypeLocales& operator=(const UserCtypeLocales&) = delete;
  ~UserCtypeLocales() {
    for (const auto& entry : made_) {
      if (entry.second != locale_t{}) freelocale(entry.second);
    }
  }

  // The locale of name, or none when name is no usable locale.
  locale_t get(const std::string& name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [madeName, locale] : made_) {
      if (madeName == name) return locale;
    }
    const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{});
    made_.emplace_back(name, locale);
    return locale;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, locale_t>> made_;
};

locale_t userCtypeLocale() {
  static UserCtypeLocales locales;
  return locales.get(userCtypeName());
}

// The user's default locale in force on this thread only, for one
// conversion: the filter runs inside other programs and leaves their locale
// alone. When the environment names no usable locale the thread's own stays
// in force, as setlocale would have left it.
class UserLocaleOnThisThread {
 public:
  UserLocaleOnThisThread() : user_(userCtypeLocale()) {
    if (user_ != locale_t{}) previous_ = uselocale(user_);
  }
  UserLocaleOnThisThread(const UserLocaleOnThisThread&) = delete;
  UserLocaleOnThisThread& operator=(const UserLocaleOnThisThread&) = delete;
  ~UserLocaleOnThisThread() {
    if (user_ != locale_t{}) uselocale(previous_);
  }

 private:
  locale_t user_;
  locale_t previous_{};
};

}  // namespace

char32_t cp1252Character(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

std::vector<WCHAR16> decodeUserText(const char* text) {
  const std::size_t n = std::strlen(text);
  std::vector<WCHAR16> out;
  out.reserve(n);

  std::vector<wchar_t> wide(n + 1);
  const UserLocaleOnThisThread userLocale;
  const std::size_t converted = std::mbstowcs(wide.data(), text, n + 1);
  if (converted != static_cast<std::size_t>(-1)) {
    for (std::size_t i = 0; i < converted; ++i) appendUtf16(out, static_cast<char32_t>(wide[i]));
    return out;
  }

  // Convert what the locale can, byte by byte for the rest.
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < n) {
    wchar_t c = 0;
    const std::size_t used = std::mbrtowc(&c, text + i, n - i, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) || used == 0) {
      appendUtf16(out, cp1252Character(static_cast<std::uint8_t>(text[i])));
      state = std::mbstate_t{};
      ++i;
      continue;
    }
    appendUtf16(out, static_cast<char32_t>(c));
    i += used;
  }
  return out;
}

}  // namespace glib::text
