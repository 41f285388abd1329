// SPDX-License-Identifier: MIT
// Writes a rendered picture as PNG in the smallest pixel kind that holds it
// exactly: a palette (1, 2, 4 or 8 bits, with transparency when needed) for
// pictures of 256 colours or fewer, grey (with alpha when needed) for grey
// ones, RGB for opaque ones, else RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// Premultiplied 32-bit ARGB pixels as cairo renders them (each pixel a
// native-endian word, alpha in the high byte), rows stride bytes apart.
struct PremultipliedPixels {
  const unsigned char* data = nullptr;
  std::ptrdiff_t stride = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // An opaque colour the pixels are written laid over, a row at a time and
  // rounded as cairo lays an image over a background; 0 for none.
  std::uint32_t under = 0;
};

struct PngSettings {
  int dpi = 0;     // > 0: recorded in the file
  int level = -1;  // zlib level 0-9; -1: the level measured best for the pixel kind
};
inline constexpr int kPngLevelMax = 9;

// On failure error says why.
bool writePng(std::FILE* out, const PremultipliedPixels& pixels, const PngSettings& settings,
              std::string& error);

// The same, writing the filtered rows over the pixels instead of into a
// second block of the picture's size. block is where the pixels' writable
// memory starts, at least pixels.height bytes before pixels.data, and the
// rows follow one another (stride width * 4); otherwise, or for a picture
// too large to deflate at once, it writes as writePng does. Afterwards the
// pixels may hold anything.
bool writePngOverPixels(std::FILE* out, unsigned char* block, const PremultipliedPixels& pixels,
                        const PngSettings& settings, std::string& error);

}  // namespace host
