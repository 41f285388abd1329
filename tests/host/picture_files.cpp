#include "tests/host/picture_files.h"

#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hosttest {
namespace {

using wpgtest::u16;
using wpgtest::u8;

// Red, green / blue, white as RGB rows, top first.
const std::uint8_t kQuadRgb[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

void collect(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

Bytes tgaHeader(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t depth,
                std::uint8_t descriptor, std::uint8_t mapType, std::uint16_t mapLength,
                std::uint8_t mapBits) {
  Bytes b;
  u8(b, 0);  // no id
  u8(b, mapType);
  u8(b, type);
  u16(b, 0);
  u16(b, mapLength);
  u8(b, mapBits);
  u16(b, 0);
  u16(b, 0);
  u16(b, width);
  u16(b, height);
  u8(b, depth);
  u8(b, descriptor);
  return b;
}

void bgr(Bytes& b, std::uint32_t argb) {
  u8(b, argb & 0xFF);
  u8(b, (argb >> 8) & 0xFF);
  u8(b, (argb >> 16) & 0xFF);
}

Bytes pcxHeader(std::uint8_t bits, std::uint8_t planes, std::uint16_t width,
                std::uint16_t height, std::uint16_t bytesPerLine, std::uint8_t encoding) {
  Bytes b(128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = encoding;
  b[3] = bits;
  b[8] = static_cast<std::uint8_t>(width - 1);
  b[9] = static_cast<std::uint8_t>((width - 1) >> 8);
  b[10] = static_cast<std::uint8_t>(height - 1);
  b[11] = static_cast<std::uint8_t>((height - 1) >> 8);
  b[65] = planes;
  b[66] = static_cast<std::uint8_t>(bytesPerLine);
  b[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  return b;
}

Bytes quadTga() {
  Bytes b = tgaHeader(2, 2, 2, 24, 0x20);
  for (std::size_t i = 0; i < sizeof kQuadRgb; i += 3) {
    bgr(b, 0xFF000000u | (kQuadRgb[i] << 16) | (kQuadRgb[i + 1] << 8) | kQuadRgb[i + 2]);
  }
  return b;
}

Bytes quadPcx() {
  // Three planes of 8 bits, plain.
  Bytes b = pcxHeader(8, 3, 2, 2, 2, 0);
  for (int row = 0; row < 2; ++row) {
    for (int plane = 0; plane < 3; ++plane) {
      for (int x = 0; x < 2; ++x) u8(b, kQuadRgb[(row * 2 + x) * 3 + plane]);
    }
  }
  return b;
}

Bytes quadXbm() {
  const std::string text =
      "#define quad_width 2\n#define quad_height 2\n"
      "static unsigned char quad_bits[] = { 0x01, 0x02 };\n";
  return Bytes(text.begin(), text.end());
}

Bytes quadPng() {
  Bytes out;
  stbi_write_png_to_func(collect, &out, 2, 2, 3, kQuadRgb, 6);
  return out;
}

Bytes quadBmp() {
  Bytes out;
  stbi_write_bmp_to_func(collect, &out, 2, 2, 3, kQuadRgb);
  return out;
}

Bytes quadJpeg() {
  Bytes out;
  stbi_write_jpg_to_func(collect, &out, 2, 2, 3, kQuadRgb, 100);
  return out;
}

}  // namespace hosttest
