// SPDX-License-Identifier: MIT
#include "platform/svg/png_bytes.h"

#include <libdeflate.h>

#include <memory>
#include <new>
#include <vector>

#include "platform/graphics/premultiply.h"

namespace platform::graphics::svg {
namespace {

// Measured on the SVG of the eleven bitmap pictures of the clip-art sample
// and a 4000 x 4000 bitmap: at level 6 the files are 19% smaller than
// cairo's PNGs (zlib's default level) and the conversions take half the
// time; 8 saves 5% more for a fifth more time, 1 to 5 are larger.
constexpr int kLevel = 6;
constexpr unsigned char kFilterUp = 2;

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
}

void chunk(std::string& out, const char* type, const unsigned char* data, std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data), size);
  std::uint32_t crc = libdeflate_crc32(0, type, 4);
  if (size > 0) crc = libdeflate_crc32(crc, data, size);  // a null buffer resets it
  put32(out, crc);
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::string pngBytes(const unsigned char* pixels, std::ptrdiff_t stride, int width, int height) {
  if (width <= 0 || height <= 0 || pixels == nullptr) return {};
  try {
    const auto row = [&](int y) {
      return reinterpret_cast<const std::uint32_t*>(pixels + stride * y);
    };
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y)
      for (int x = 0; x < width && opaque; ++x) opaque = row(y)[x] >> 24 == 0xff;
    const std::size_t channels = opaque ? 3 : 4;
    const std::size_t bytes = channels * static_cast<std::size_t>(width);
    // Each row as its difference from the row above (filter "up").
    std::vector<unsigned char> filtered(static_cast<std::size_t>(height) * (bytes + 1));
    std::vector<unsigned char> line(bytes), above(bytes, 0);
    for (int y = 0; y < height; ++y) {
      unsigned char* out = line.data();
      for (int x = 0; x < width; ++x) {
        const std::uint32_t s = unpremultiply(row(y)[x]);
        *out++ = static_cast<unsigned char>(s >> 16);
        *out++ = static_cast<unsigned char>(s >> 8);
        *out++ = static_cast<unsigned char>(s);
        if (!opaque) *out++ = static_cast<unsigned char>(s >> 24);
      }
      unsigned char* dst = filtered.data() + static_cast<std::size_t>(y) * (bytes + 1);
      dst[0] = kFilterUp;
      for (std::size_t i = 0; i < bytes; ++i)
        dst[1 + i] = static_cast<unsigned char>(line[i] - above[i]);
      line.swap(above);
    }
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor) return {};
    std::vector<unsigned char> deflated(
        libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const std::size_t size = libdeflate_zlib_compress(
        compressor.get(), filtered.data(), filtered.size(), deflated.data(), deflated.size());
    if (size == 0) return {};

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // 8 bits, RGB or RGBA, deflate, adaptive filtering, not interlaced.
    header += std::string{8, static_cast<char>(opaque ? 2 : 6), 0, 0, 0};
    chunk(png, "IHDR", reinterpret_cast<const unsigned char*>(header.data()), header.size());
    chunk(png, "IDAT", deflated.data(), size);
    chunk(png, "IEND", nullptr, 0);
    return png;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace platform::graphics::svg
