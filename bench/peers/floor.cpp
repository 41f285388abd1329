// SPDX-License-Identifier: MIT
// The floor under one conversion of a picture to PNG at its own size: each
// step by the cheapest means at hand, in one fresh process, as a
// conversion meets them. Prints the microseconds of each, in this order:
//   read     the file into memory
//   decode   the filter's load of those bytes (parsing and recording; the
//            module is linked in, not found and loaded)
//   raster   cairo drawing the recording into a raster whose pages are
//            already touched
//   touch    writing every page of a fresh raster of that size once
//   deflate  the raster's rows, as a PNG holds them, deflated by libdeflate
//            at the level the PNG writer takes for truecolour
// bench/peers/run.sh adds the start of a process that does nothing.
// Usage: peer_floor PICTURE
#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/boundary/requests.h"
#include "platform/graphics/premultiply.h"
#include "platform/playback/playback.h"
#include "tests/support/wpg_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

long long micros(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PICTURE\n", argv[0]);
    return 2;
  }
  const auto t0 = Clock::now();
  wpgtest::Bytes file;
  if (std::FILE* in = std::fopen(argv[1], "rb")) {
    if (std::fseek(in, 0, SEEK_END) == 0) {
      file.resize(static_cast<std::size_t>(std::max(0L, std::ftell(in))));
      std::rewind(in);
      if (std::fread(file.data(), 1, file.size(), in) != file.size()) file.clear();
    }
    std::fclose(in);
  }
  const auto t1 = Clock::now();
  if (file.empty()) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }

  wpgtest::HostFixture host(file);
  if (LoadImageData("", host.context()) != glib::RCOK || host.layerCount() == 0) {
    std::fprintf(stderr, "%s: the load failed\n", argv[1]);
    return 1;
  }
  const auto t2 = Clock::now();

  glib::LayerRecord* layer = host.layer(0);
  const int width = layer->raster.width, height = layer->raster.height;
  const std::size_t words = std::size_t(width) * std::size_t(height);
  const std::size_t bytes = words * sizeof(std::uint32_t);
  auto drawn = std::make_unique<std::uint32_t[]>(words);  // zeroed: touched before the clock
  const auto t3 = Clock::now();
  if (!platform::graphics::renderInto(layer->raster.image->native(), drawn.get(), width, height,
                                      std::size_t(width) * sizeof(std::uint32_t), 0,
                                      platform::graphics::Alpha::Premultiplied)) {
    std::fprintf(stderr, "%s: playback failed\n", argv[1]);
    return 1;
  }
  const auto t4 = Clock::now();

  auto fresh = std::make_unique_for_overwrite<std::uint32_t[]>(words);
  std::memset(fresh.get(), 0, bytes);
  const auto t5 = Clock::now();

  // The rows as a PNG holds them (straight RGBA, each the difference from
  // the one above), made before the clock: only deflating them is timed.
  const std::size_t rowBytes = std::size_t(width) * 4 + 1;
  std::vector<unsigned char> rows(rowBytes * std::size_t(height));
  std::vector<unsigned char> above(rowBytes, 0), row(rowBytes, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t s = platform::graphics::unpremultiply(drawn[std::size_t(y) * width + x]);
      unsigned char* px = &row[1 + std::size_t(x) * 4];
      px[0] = static_cast<unsigned char>(s >> 16);
      px[1] = static_cast<unsigned char>(s >> 8);
      px[2] = static_cast<unsigned char>(s);
      px[3] = static_cast<unsigned char>(s >> 24);
    }
    unsigned char* line = &rows[std::size_t(y) * rowBytes];
    line[0] = 2;  // "up"
    for (std::size_t i = 1; i < rowBytes; ++i)
      line[i] = static_cast<unsigned char>(row[i] - above[i]);
    above.swap(row);
  }

  const auto t5b = Clock::now();
  constexpr int kTruecolourLevel = 3;
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(kTruecolourLevel);
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rows.size());
  auto out = std::make_unique_for_overwrite<unsigned char[]>(bound);
  const std::size_t size =
      libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.get(), bound);
  libdeflate_free_compressor(compressor);
  const auto t6 = Clock::now();
  if (size == 0) {
    std::fprintf(stderr, "%s: deflate failed\n", argv[1]);
    return 1;
  }
  // Read the results, so that none of the work is left out.
  volatile unsigned sink = fresh[words / 2] + out[size / 2];
  (void)sink;
  std::printf("%lld %lld %lld %lld %lld\n", micros(t0, t1), micros(t1, t2), micros(t3, t4),
              micros(t4, t5), micros(t5b, t6));
  return 0;
}
