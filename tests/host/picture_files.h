// Small pictures of the formats a WPG file may embed, written here so each
// test shows what its picture holds.
#pragma once

#include <cstdint>
#include <string>

#include "tests/builder/wpg_builder.h"

namespace hosttest {

using wpgtest::Bytes;

// The 18-byte TGA header.
Bytes tgaHeader(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t depth,
                std::uint8_t descriptor, std::uint8_t mapType = 0, std::uint16_t mapLength = 0,
                std::uint8_t mapBits = 0);
// One colour as TGA stores it: blue, green, red.
void bgr(Bytes& b, std::uint32_t argb);

// The 128-byte PCX header.
Bytes pcxHeader(std::uint8_t bits, std::uint8_t planes, std::uint16_t width,
                std::uint16_t height, std::uint16_t bytesPerLine, std::uint8_t encoding = 1);

// The same 2 x 2 picture in every format: red, green on top; blue, white
// below (XBM, being two-coloured: black, white; white, black).
Bytes quadTga();
Bytes quadPcx();
Bytes quadXbm();
Bytes quadPng();
Bytes quadBmp();
Bytes quadJpeg();

}  // namespace hosttest
