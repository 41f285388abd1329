// SPDX-License-Identifier: MIT
// UTF-16 as the flat calls receive it, to code points and to UTF-8 (the form
// fontconfig and dumps want).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics/api/flat.h"

namespace platform::graphics::text {

// Code points of count UTF-16 units. An unpaired surrogate becomes U+FFFD,
// so any unit sequence decodes.
std::vector<char32_t> decodeUtf16(const WCHAR16* units, std::size_t count);

// UTF-8 of code points (every value is valid: decodeUtf16 never yields a
// surrogate or a value above U+10FFFF).
std::string encodeUtf8(const std::vector<char32_t>& codePoints);

// UTF-8 of a zero-terminated UTF-16 name.
std::string utf8FromZeroTerminated(const WCHAR16* units, std::size_t maxUnits);

}  // namespace platform::graphics::text

namespace platform::graphics::text {

// UTF-16 of UTF-8 that encodeUtf8 or fontconfig produced; a malformed
// sequence becomes U+FFFD.
std::u16string utf16FromUtf8(const std::string& utf8);

}  // namespace platform::graphics::text
