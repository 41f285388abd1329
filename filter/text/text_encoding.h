// SPDX-License-Identifier: MIT
// Turning the 8-bit text of a file into the 16-bit characters the platform
// draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/api/flat.h"

namespace glib::text {

// Converts text (up to its first zero byte) in the user's default locale,
// which is made current for this thread only while it converts.
// A byte that locale cannot convert (every byte above 0x7F in the "C"
// locale) is read as Windows code page 1252 instead, so accented letters
// show rather than the whole text vanishing. No terminator is appended.
std::vector<WCHAR16> decodeUserText(const char* text);

// The character of one byte in code page 1252.
char32_t cp1252Character(std::uint8_t byte);

}  // namespace glib::text
