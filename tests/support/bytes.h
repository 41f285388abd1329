// SPDX-License-Identifier: MIT
// Pieces of record data: little-endian words, colours, joined parts.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tests/support/wpg_builder.h"

namespace wpgtest {

Bytes words(std::initializer_list<int> values);  // 16-bit little-endian values
Bytes word(std::uint16_t value);
Bytes dword(std::uint32_t value);
Bytes cat(std::initializer_list<Bytes> parts);
// Red, green, blue, transparency: the colour bytes of both versions.
Bytes rgbt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency = 0);

}  // namespace wpgtest
