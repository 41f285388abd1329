// SPDX-License-Identifier: MIT
// Small pictures of the formats a WPG file may embed, written here so each
// test shows what its picture holds. PNG and JPEG are written by libpng and
// libjpeg, the rest byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/wpg_builder.h"

namespace hosttest {

using wpgtest::Bytes;

// The 18-byte TGA header.
Bytes tgaHeader(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t depth,
                std::uint8_t descriptor, std::uint8_t mapType = 0, std::uint16_t mapLength = 0,
                std::uint8_t mapBits = 0);
// One colour as TGA stores it: blue, green, red.
void bgr(Bytes& b, std::uint32_t argb);

// The 128-byte PCX header.
Bytes pcxHeader(std::uint8_t bits, std::uint8_t planes, std::uint16_t width, std::uint16_t height,
                std::uint16_t bytesPerLine, std::uint8_t encoding = 1);

// A BMP file: the file header, an information header of headerSize bytes
// (12 for OS/2 1.x), the masks (after a 40-byte header, else in the
// header's own fields), the palette, then pixels as stored.
struct BmpSpec {
  std::uint32_t headerSize = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;  // negative: rows top-down
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> masks;    // red, green, blue[, alpha]
  std::vector<std::uint32_t> palette;  // ARGB, written as blue, green, red[, 0]
  Bytes pixels;
};
Bytes bmpFile(const BmpSpec& spec);

// A PNG of the given colour type and depth; rows are the filter-free
// scan lines, top first, as libpng takes them.
struct PngSpec {
  std::uint32_t width = 2;
  std::uint32_t height = 2;
  int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint32_t> palette;  // ARGB; alpha below 0xFF goes into tRNS
  std::vector<Bytes> rows;
};
Bytes pngFile(const PngSpec& spec);
// One PNG chunk: length, type, data and its checksum.
Bytes pngChunk(const char* type, const Bytes& data);
inline const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A JPEG of width x height pixels (RGB triples, rows top first); cmyk
// writes them as Adobe-style inverted CMYK, grey as one luminance channel.
struct JpegSpec {
  std::uint32_t width = 2;
  std::uint32_t height = 2;
  Bytes rgb;
  bool progressive = false;
  bool cmyk = false;
  bool grey = false;
  int quality = 100;
};
Bytes jpegFile(const JpegSpec& spec);

// The same 2 x 2 picture in every format: red, green on top; blue, white
// below (XBM, being two-coloured: black, white; white, black).
Bytes quadTga();
Bytes quadPcx();
Bytes quadXbm();
Bytes quadPng();
Bytes quadBmp();
Bytes quadJpeg();
// A 16 x 16 picture of the same four colours in 8 x 8 quarters, so each
// quarter is one JPEG block and keeps its colour.
JpegSpec quadrantsJpeg();

// Small valid files of one format ("tga", "pcx", "xbm", "bmp", "png",
// "jpeg") in the variants its decoder reads: the fuzz targets' seeds.
struct NamedPicture {
  std::string name;
  Bytes data;
};
std::vector<NamedPicture> samplePictures(const std::string& format);

// A version-2 picture one inch square holding nothing but one side x side
// PNG of a single level (colorType 0 grey, 2 RGB) over the whole inch: far
// larger than a thumbnail draws it.
Bytes inchOfOnePng(std::uint32_t side, int colorType, std::uint8_t level);

}  // namespace hosttest
