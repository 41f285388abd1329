// SPDX-License-Identifier: MIT
// Run-length decoding of both versions and the row expansion at every
// depth, as output pixels and output bytes per second, beside memcpy of the
// same output bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/baseline.h"
#include "bench/coded_rows.h"
#include "filter/draw/bitmap_rle.h"

namespace {

constexpr std::uint32_t kWidth = 2048;
constexpr std::uint32_t kHeight = 1024;
constexpr std::int64_t kOutputBytes = std::int64_t{kWidth} * kHeight * 4;

std::array<ARGB, 256> grayPalette() {
  std::array<ARGB, 256> palette{};
  for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | i * 0x010101u;
  return palette;
}

template <int Version>
void decodeRle(benchmark::State& state) {
  const auto depth = static_cast<std::uint32_t>(state.range(0));
  const auto rowBytes = static_cast<std::uint32_t>(glib::packedRowBytes(depth, kWidth));
  const std::vector<std::uint8_t> code = bench::codedRows(Version, rowBytes, kHeight);
  const std::array<ARGB, 256> palette = grayPalette();
  std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
  const auto decode = [&] {
    glib::CodeReader reader(code, 0);
    const glib::PixelTarget target{pixels.data(), kWidth, kHeight, depth, palette.data()};
    if constexpr (Version == 1) {
      return glib::wpg1::decodeBitmapRle(reader, target);
    } else {
      return glib::wpg2::decodeBitmapRle(reader, target);
    }
  };
  // A decoder that refused the data would be timed on its error path.
  if (!decode()) {
    state.SkipWithError("the decoder refused the coded rows");
    return;
  }
  for (auto _ : state) {
    bool ok = decode();
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kOutputBytes);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void expandRows(benchmark::State& state) {
  const auto depth = static_cast<std::uint32_t>(state.range(0));
  const auto rowBytes = glib::packedRowBytes(depth, kWidth);
  std::vector<std::uint8_t> packed(rowBytes * kHeight);
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<std::uint8_t>(i * 7);
  const std::array<ARGB, 256> palette = grayPalette();
  std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
  for (auto _ : state) {
    for (std::uint32_t row = 0; row < kHeight; ++row) {
      glib::expandRow(pixels.data() + std::size_t{row} * kWidth, packed.data() + row * rowBytes,
                      depth, kWidth, palette.data(), glib::MonoColors::Palette);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kOutputBytes);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

BENCHMARK(bench::memcpyBaseline)
    ->Name("memcpy/output")
    ->Arg(kOutputBytes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodeRle<1>)
    ->Name("wpg1_rle")
    ->ArgName("depth")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodeRle<2>)
    ->Name("wpg2_rle")
    ->ArgName("depth")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(expandRows)
    ->Name("expand_row")
    ->ArgName("depth")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond);
