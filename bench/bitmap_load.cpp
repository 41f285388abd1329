// SPDX-License-Identifier: MIT
// A whole load of a picture that holds one 4000 x 4000 8-bit run-length
// bitmap, in each version: LoadImageData over a memory source, from the
// record loop through decoding to the recording that keeps the decoded
// block, and the picture's release. Decoded pixels per second, beside memcpy
// of the same 32-bit pixels and beside the floor of any load that fills a
// new block: fresh pages of the same size, touched and given back.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "bench/baseline.h"
#include "bench/coded_rows.h"
#include "filter/boundary/requests.h"
#include "tests/support/wpg_builder.h"

namespace {

constexpr std::uint16_t kSide = 4000;
constexpr std::int64_t kPixels = std::int64_t{kSide} * kSide;

wpgtest::Bytes version1Bitmap() {
  constexpr std::uint8_t kBitmap = 11;
  wpgtest::Wpg1File file;
  file.start(kSide * 3, kSide * 3)
      .record(kBitmap, wpgtest::wpg1Bitmap(kSide, kSide, 8, bench::codedRows(1, kSide, kSide)))
      .end();
  return file.bytes();
}

wpgtest::Bytes version2Bitmap() {
  constexpr std::uint8_t kClass = 4;
  constexpr std::uint8_t kBitmapData = 14;
  constexpr std::uint8_t kDepth8 = 4;
  constexpr std::uint8_t kRunLength = 1;
  const wpgtest::Bytes data =
      wpgtest::wpg2BitmapData(kSide, kSide, kDepth8, kRunLength, bench::codedRows(2, kSide, kSide));
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, kSide * 3, kSide * 3).record(kClass, kBitmapData, data).end();
  return file.bytes();
}

void loadBitmap(benchmark::State& state, wpgtest::Bytes (*make)()) {
  const wpgtest::Bytes file = make();
  for (auto _ : state) {
    wpgtest::HostFixture host(file);
    if (LoadImageData("", host.context()) != glib::RCOK || host.layer(0)->raster.image == nullptr) {
      state.SkipWithError("load failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.SetBytesProcessed(state.iterations() * kPixels * 4);
  state.counters["input_bytes"] = static_cast<double>(file.size());
}

// Pages from the system, each touched once (so faulted in and zeroed by
// the system) and unmapped: what a new block costs before anything is
// written into it.
void freshMemoryFloor(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (auto _ : state) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
      state.SkipWithError("no memory");
      break;
    }
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; i += page) bytesOf[i] = 1;
    benchmark::ClobberMemory();
    munmap(block, bytes);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(freshMemoryFloor)
    ->Name("fresh_memory/bitmap_pixels")
    ->Arg(kPixels * 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::memcpyBaseline)
    ->Name("memcpy/bitmap_pixels")
    ->Arg(kPixels * 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadBitmap, v1, version1Bitmap)
    ->Name("load_bitmap_4000x4000_rle8/v1")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadBitmap, v2, version2Bitmap)
    ->Name("load_bitmap_4000x4000_rle8/v2")
    ->Unit(benchmark::kMillisecond);
