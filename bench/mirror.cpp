// SPDX-License-Identifier: MIT
// mirror of a 4096 x 4096 block of 32-bit pixels on each axis, beside memcpy
// of the same 64 MiB.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/baseline.h"
#include "filter/draw/mirror.h"

namespace {

constexpr std::int32_t kSide = 4096;
constexpr std::int64_t kBytes = std::int64_t{kSide} * kSide * 4;

void mirrorBlock(benchmark::State& state) {
  const bool vertical = state.range(0) & 1;
  const bool horizontal = state.range(0) & 2;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kBytes), 0x33);
  for (auto _ : state) {
    const bool ok = glib::mirror(pixels.data(), 32, true, kSide, kSide, vertical, horizontal,
                                 nullptr, 0, nullptr);
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

}  // namespace

BENCHMARK(bench::memcpyBaseline)->Name("memcpy/block")->Arg(kBytes)->Unit(benchmark::kMillisecond);
// 1: vertical, 2: horizontal, 3: both.
BENCHMARK(mirrorBlock)
    ->Name("mirror32")
    ->ArgName("axes")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);
