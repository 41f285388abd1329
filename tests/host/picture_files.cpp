// SPDX-License-Identifier: MIT
#include "tests/host/picture_files.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "tests/host/fixtures.h"

namespace hosttest {
namespace {

using wpgtest::i32;
using wpgtest::u16;
using wpgtest::u32;
using wpgtest::u8;

// Red, green / blue, white as RGB rows, top first.
const Bytes kQuadRgb = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

[[noreturn]] void failJpeg(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::fprintf(stderr, "test JPEG writer: %s\n", message);
  std::abort();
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

Bytes pcxHeader(std::uint8_t bits, std::uint8_t planes, std::uint16_t width, std::uint16_t height,
                std::uint16_t bytesPerLine, std::uint8_t encoding) {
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

Bytes bmpFile(const BmpSpec& spec) {
  const bool core = spec.headerSize == 12;
  const std::size_t masksAfter = spec.headerSize == 40 ? spec.masks.size() * 4 : 0;
  const std::size_t paletteBytes = spec.palette.size() * (core ? 3 : 4);
  const std::size_t pixelsAt = 14 + spec.headerSize + masksAfter + paletteBytes;
  Bytes b;
  u8(b, 'B'), u8(b, 'M');
  u32(b, static_cast<std::uint32_t>(pixelsAt + spec.pixels.size()));
  u32(b, 0);
  u32(b, static_cast<std::uint32_t>(pixelsAt));
  u32(b, spec.headerSize);
  if (core) {
    u16(b, static_cast<std::uint16_t>(spec.width));
    u16(b, static_cast<std::uint16_t>(spec.height));
    u16(b, 1);
    u16(b, spec.bits);
  } else {
    i32(b, spec.width);
    i32(b, spec.height);
    u16(b, 1);
    u16(b, spec.bits);
    u32(b, spec.compression);
    u32(b, static_cast<std::uint32_t>(spec.pixels.size()));
    i32(b, 2835), i32(b, 2835);  // 72 dpi
    u32(b, spec.colorsUsed);
    u32(b, 0);
    // Masks sit in the later headers' fields, or straight after a 40-byte one.
    for (std::uint32_t mask : spec.masks) u32(b, mask);
    b.resize(std::max(b.size(), std::size_t{14} + spec.headerSize + masksAfter), 0);
  }
  for (std::uint32_t color : spec.palette) {
    bgr(b, color);
    if (!core) u8(b, 0);
  }
  wpgtest::bytes(b, spec.pixels);
  return b;
}

Bytes pngFile(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("test PNG writer failed");
  }
  png_set_write_fn(png, &out, appendPng, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    std::vector<png_color> colors;
    std::vector<png_byte> alphas;
    for (std::uint32_t c : spec.palette) {
      colors.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
      alphas.push_back(png_byte(c >> 24));
    }
    png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    while (!alphas.empty() && alphas.back() == 0xFF) alphas.pop_back();
    if (!alphas.empty()) {
      png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
  }
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (const Bytes& row : spec.rows) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes pngChunk(const char* type, const Bytes& data) {
  Bytes body(type, type + 4);
  wpgtest::bytes(body, data);
  Bytes b;
  const auto bigEndian = [&b](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) u8(b, static_cast<std::uint8_t>(v >> shift));
  };
  bigEndian(static_cast<std::uint32_t>(data.size()));
  wpgtest::bytes(b, body);
  bigEndian(static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return b;
}

Bytes jpegFile(const JpegSpec& spec) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  errors.error_exit = failJpeg;
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = spec.width;
  cinfo.image_height = spec.height;
  cinfo.input_components = spec.cmyk ? 4 : spec.grey ? 1 : 3;
  cinfo.in_color_space = spec.cmyk ? JCS_CMYK : spec.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, spec.quality, TRUE);
  // Full-resolution colour, so small pictures keep their colours.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  if (spec.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  Bytes row(std::size_t(spec.width) * 4);
  for (std::uint32_t y = 0; y < spec.height; ++y) {
    for (std::uint32_t x = 0; x < spec.width; ++x) {
      const std::uint8_t* rgb = spec.rgb.data() + (std::size_t(y) * spec.width + x) * 3;
      if (spec.cmyk) {
        // Inverted, as Adobe writes it: no ink is 255. K takes the darkest part.
        const std::uint8_t k = std::max({rgb[0], rgb[1], rgb[2]});
        auto inverted = [k](std::uint8_t v) {
          return k == 0 ? 0 : static_cast<std::uint8_t>(v * 255 / k);
        };
        row[x * 4] = inverted(rgb[0]), row[x * 4 + 1] = inverted(rgb[1]);
        row[x * 4 + 2] = inverted(rgb[2]), row[x * 4 + 3] = k;
      } else if (spec.grey) {
        row[x] = static_cast<std::uint8_t>((rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000);
      } else {
        row[x * 3] = rgb[0], row[x * 3 + 1] = rgb[1], row[x * 3 + 2] = rgb[2];
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

Bytes quadTga() {
  Bytes b = tgaHeader(2, 2, 2, 24, 0x20);
  for (std::size_t i = 0; i < kQuadRgb.size(); i += 3) {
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
  PngSpec spec;
  spec.rows = {Bytes(kQuadRgb.begin(), kQuadRgb.begin() + 6),
               Bytes(kQuadRgb.begin() + 6, kQuadRgb.end())};
  return pngFile(spec);
}

Bytes quadBmp() {
  // 24-bit, bottom-up, each row padded to four bytes.
  BmpSpec spec;
  spec.pixels = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  return bmpFile(spec);
}

Bytes quadJpeg() {
  JpegSpec spec;
  spec.rgb = kQuadRgb;
  return jpegFile(spec);
}

JpegSpec quadrantsJpeg() {
  JpegSpec spec;
  spec.width = spec.height = 16;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      const std::size_t quad = (y / 8) * 2 + x / 8;
      wpgtest::bytes(spec.rgb, Bytes(kQuadRgb.begin() + std::ptrdiff_t(quad * 3),
                                     kQuadRgb.begin() + std::ptrdiff_t(quad * 3 + 3)));
    }
  }
  return spec;
}

std::vector<NamedPicture> samplePictures(const std::string& format) {
  if (format == "tga") {
    Bytes rle = tgaHeader(10, 2, 2, 24, 0x20);
    u8(rle, 0x82), bgr(rle, 0xFFFF0000), u8(rle, 0x00), bgr(rle, 0xFF00FF00);
    Bytes mapped = tgaHeader(1, 2, 1, 8, 0x20, 1, 2, 24);
    bgr(mapped, 0xFFFF0000), bgr(mapped, 0xFF0000FF), u8(mapped, 1), u8(mapped, 0);
    return {{"quad.tga", quadTga()}, {"rle.tga", rle}, {"mapped.tga", mapped}};
  }
  if (format == "pcx") {
    Bytes mono = pcxHeader(1, 1, 3, 1, 2);
    u8(mono, 0xA0), u8(mono, 0x00);
    return {{"quad.pcx", quadPcx()}, {"mono.pcx", mono}};
  }
  if (format == "xbm") return {{"quad.xbm", quadXbm()}};
  if (format == "bmp") {
    BmpSpec mono;
    mono.bits = 1;
    mono.palette = {0xFF000000, 0xFFFFFFFF};
    mono.pixels = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
    BmpSpec rle8;
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.palette = {0xFFFF0000, 0xFF0000FF};
    rle8.pixels = {2, 1, 0, 0, 2, 0, 0, 1};  // bottom row blue, top row red
    BmpSpec masked;
    masked.headerSize = 56;
    masked.bits = 32;
    masked.compression = 3;
    masked.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    masked.pixels = Bytes(16, 0x80);
    return {{"quad.bmp", quadBmp()},
            {"mono.bmp", bmpFile(mono)},
            {"rle8.bmp", bmpFile(rle8)},
            {"masked.bmp", bmpFile(masked)}};
  }
  if (format == "png") {
    PngSpec palette;
    palette.colorType = 3;
    palette.bitDepth = 2;
    palette.palette = {0x80FF0000, 0xFF00FF00};
    palette.rows = {{0x40}, {0x10}};
    PngSpec grey16;
    grey16.colorType = 4;
    grey16.bitDepth = 16;
    grey16.interlaced = true;
    grey16.width = grey16.height = 3;
    grey16.rows = {Bytes(12, 0x7F), Bytes(12, 0x80), Bytes(12, 0xFF)};
    return {{"quad.png", quadPng()},
            {"palette.png", pngFile(palette)},
            {"grey16-interlaced.png", pngFile(grey16)}};
  }
  if (format == "jpeg") {
    JpegSpec progressive = quadrantsJpeg(), cmyk = quadrantsJpeg(), grey = quadrantsJpeg();
    progressive.progressive = true;
    cmyk.cmyk = true;
    grey.grey = true;
    return {{"quad.jpg", quadJpeg()},
            {"progressive.jpg", jpegFile(progressive)},
            {"cmyk.jpg", jpegFile(cmyk)},
            {"grey.jpg", jpegFile(grey)}};
  }
  return {};
}

Bytes inchOfOnePng(std::uint32_t side, int colorType, std::uint8_t level) {
  PngSpec png;
  png.width = png.height = side;
  png.colorType = colorType;
  png.rows.assign(side, Bytes(std::size_t{side} * (colorType == 2 ? 3 : 1), level));
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 1200, 1200);
  addCapsule(file, 99, pngFile(png));
  return file.end().bytes();
}

}  // namespace hosttest
