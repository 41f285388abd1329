// SPDX-License-Identifier: MIT
// Writes a one-inch WPG 2 picture that is one embedded PNG of side x side
// pixels in four coloured quadrants (red, green, blue, white), for
// measuring thumbnails of a picture whose content is one large PNG:
//   make_embedded_png OUT.wpg [SIDE] [interlaced]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;

void collect(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

Bytes quadrantsPng(std::uint32_t side, bool interlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    std::fprintf(stderr, "make_embedded_png: libpng failed\n");
    std::exit(1);
  }
  png_set_write_fn(png, &out, collect, nullptr);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  std::vector<png_byte> top(std::size_t(side) * 3), bottom(std::size_t(side) * 3);
  for (std::uint32_t x = 0; x < side; ++x) {
    const bool left = x < side / 2;
    const png_byte t[3] = {png_byte(left ? 255 : 0), png_byte(left ? 0 : 255), 0};
    const png_byte b[3] = {png_byte(left ? 0 : 255), png_byte(left ? 0 : 255), 255};
    std::memcpy(&top[std::size_t(x) * 3], t, 3);
    std::memcpy(&bottom[std::size_t(x) * 3], b, 3);
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (std::uint32_t y = 0; y < side; ++y)
      png_write_row(png, y < side / 2 ? top.data() : bottom.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_embedded_png OUT.wpg [SIDE] [interlaced]\n");
    return 2;
  }
  const std::uint32_t side = argc > 2 ? std::uint32_t(std::strtoul(argv[2], nullptr, 10)) : 8192;
  const bool interlaced = argc > 3 && std::string(argv[3]) == "interlaced";
  constexpr std::uint8_t kObjectClass = 4, kObjectImage = 18, kObjectCapsule = 33;
  Bytes capsule;
  wpgtest::u16(capsule, 0);                                  // no transform
  wpgtest::i16(capsule, 0), wpgtest::i16(capsule, 0);        // lower left
  wpgtest::i16(capsule, 1200), wpgtest::i16(capsule, 1200);  // upper right: one inch
  wpgtest::u16(capsule, 1);                                  // one descriptor
  wpgtest::u8(capsule, 99);                                  // a code no format has: by signature
  wpgtest::zeros(capsule, 7);
  Bytes image;
  wpgtest::u16(image, 0);
  wpgtest::bytes(image, quadrantsPng(side, interlaced));
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 1200, 1200);
  file.record(kObjectClass, kObjectCapsule, capsule).record(kObjectClass, kObjectImage, image);
  const Bytes& bytes = file.end().bytes();
  std::ofstream(argv[1], std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return 0;
}
