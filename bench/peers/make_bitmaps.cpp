// SPDX-License-Identifier: MIT
// Writes the large-bitmap pictures the peer comparison converts: one
// version-2 file per side given, each a single 8-bit run-length bitmap of
// side x side pixels with a grey palette of 256 entries, as scanned pictures
// are stored.
// Usage: make_peer_bitmaps DIR SIDE...   (writes DIR/bitmap-SIDE.wpg)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/coded_rows.h"
#include "tests/support/wpg_builder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR SIDE...\n", argv[0]);
    return 2;
  }
  constexpr std::uint8_t kClass = 4;
  constexpr std::uint8_t kBitmapData = 14;
  constexpr std::uint8_t kDepth8 = 4;
  constexpr std::uint8_t kRunLength = 1;
  for (int i = 2; i < argc; ++i) {
    const long side = std::strtol(argv[i], nullptr, 10);
    if (side <= 0 || side > 0xffff / 3) {
      std::fprintf(stderr, "%s: side out of range: %s\n", argv[0], argv[i]);
      return 2;
    }
    const auto s = static_cast<std::uint16_t>(side);
    const wpgtest::Bytes data =
        wpgtest::wpg2BitmapData(s, s, kDepth8, kRunLength, bench::codedRows(2, s, s));
    wpgtest::Wpg2File file;
    // 1200 units per inch over 3 units a pixel: 400 dpi, so the picture's
    // pixel size at 96 dpi is far below the bitmap's. Conversions ask for
    // the bitmap's own size with --dpi 400.
    file.start(1200, 1200, 0, 0, s * 3, s * 3).record(kClass, kBitmapData, data).end();
    const std::string path = std::string(argv[1]) + "/bitmap-" + argv[i] + ".wpg";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes().data()),
              static_cast<std::streamsize>(file.bytes().size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
