// SPDX-License-Identifier: MIT
// Zero-terminated strings over gen::array. A string that holds text counts
// its terminator, so count = length + 1; a string never assigned has count
// 0 and a zero element at the start of its storage.
#pragma once

#include <cstdint>

#include "filter/gen/array.h"

namespace gen {

template <class T>
class basic_string : public array<T> {
  using base = array<T>;

 public:
  basic_string() : base(64, 32) {
    if (this->data != nullptr) this->data[0] = T(0);
  }
  basic_string(const T* text) : basic_string() { assign(text); }
  basic_string(const basic_string& other) : basic_string() { assign(other); }
  basic_string(basic_string&& other) noexcept = default;
  basic_string& operator=(const basic_string& other) {
    if (this != &other) assign(other);
    return *this;
  }
  basic_string& operator=(basic_string&& other) noexcept = default;
  basic_string& operator=(const T* text) { return assign(text); }

  std::uint32_t length() const { return this->count == 0 ? 0 : this->count - 1; }

  // Never null: an empty string without storage reads as "".
  const T* c_str() const {
    static const T empty[1] = {T(0)};
    return this->count == 0 || this->data == nullptr ? empty : this->data;
  }

  basic_string& assign(const T* text) { return assign(text, textLength(text)); }
  basic_string& assign(const basic_string& other) {
    if (this == &other) return *this;
    return assign(other.c_str(), other.length());
  }
  basic_string& assign(const T* text, std::uint32_t n) {
    if (n > 0) {
      if (n == UINT32_MAX) throw genlib_out_of_memory();
      this->reserve(n + 1);
      this->count = n + 1;
      this->data[n] = T(0);
      base::copyElements(this->data, text, n);
    } else {
      if (this->data == nullptr) this->reserve(1);
      this->count = 1;
      this->data[0] = T(0);
    }
    return *this;
  }

  // n characters long and terminated; new characters are left for the caller.
  void setLength(std::uint32_t n) {
    if (n == UINT32_MAX) throw genlib_out_of_memory();
    this->reserve(n + 1);
    this->count = n + 1;
    this->data[n] = T(0);
  }

  void appendChars(std::uint32_t n, T character) {
    if (n == 0) return;
    const std::uint32_t p = length();
    if (n >= UINT32_MAX - p) throw genlib_out_of_memory();
    this->reserve(p + n + 1);
    this->count = p + n + 1;
    this->data[p + n] = T(0);
    for (std::uint32_t i = p; i < p + n; ++i) this->data[i] = character;
  }

  // Drop leading or trailing characters with codes 0 to 32.
  void trimLeft() {
    const std::uint32_t n = length();
    std::uint32_t i = 0;
    while (i < n && isBlank(this->data[i])) ++i;
    if (i == 0) return;
    for (std::uint32_t k = i; k <= n; ++k) this->data[k - i] = this->data[k];
    this->count -= i;
  }
  void trimRight() {
    if (this->count <= 1) return;
    std::uint32_t end = length();
    while (end > 0 && isBlank(this->data[end - 1])) --end;
    if (end == length()) return;
    this->count = end + 1;
    this->data[end] = T(0);
  }

  friend basic_string operator+(const basic_string& s, const T* t) {
    basic_string joined;
    joined.assign(s.c_str(), s.length());
    const std::uint32_t m = textLength(t);
    if (m != 0) {
      const std::uint32_t p = joined.length();
      if (m >= UINT32_MAX - p) throw genlib_out_of_memory();
      joined.reserve(p + m + 1);
      joined.count = p + m + 1;
      joined.data[p + m] = T(0);
      base::copyElements(joined.data + p, t, m);
    }
    basic_string result;
    result.assign(joined.c_str(), joined.length());
    return result;
  }

 private:
  static bool isBlank(T c) {
    using Unsigned = std::make_unsigned_t<T>;
    return static_cast<Unsigned>(c) <= 32;
  }
  static std::uint32_t textLength(const T* text) {
    std::uint32_t n = 0;
    while (text[n] != T(0)) ++n;
    return n;
  }
};

using string = basic_string<char>;
using wide_string = basic_string<unsigned short>;

}  // namespace gen
