// SPDX-License-Identifier: MIT
// The record loops of both versions on generated pictures of 10^3 to 10^6
// figures: parsing and recording (LoadImageData over a memory source) apart
// from playback of the same recording into a bitmap of the layer's size at
// 96 dpi. Reports figures and input bytes per second, and the heap bytes a
// recorded figure holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>

#include "bench/figure_files.h"
#include "filter/boundary/requests.h"
#include "platform/playback/playback.h"

namespace {

using FileMaker = wpgtest::Bytes (*)(std::uint32_t);

// Heap bytes in use, large blocks (which malloc maps on their own) included.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void load(benchmark::State& state, FileMaker make) {
  const auto figures = static_cast<std::uint32_t>(state.range(0));
  const wpgtest::Bytes file = make(figures);
  double heldPerFigure = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<wpgtest::HostFixture>(file);
    const std::size_t before = heapInUse();
    state.ResumeTiming();
    const glib::ResultCode result = LoadImageData("", host->context());
    state.PauseTiming();
    if (result != glib::RCOK) state.SkipWithError("load failed");
    heldPerFigure = static_cast<double>(heapInUse() - before) / figures;
    host.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * figures);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
  state.counters["heap_bytes_per_figure"] = heldPerFigure;
}

void play(benchmark::State& state, FileMaker make) {
  const auto figures = static_cast<std::uint32_t>(state.range(0));
  wpgtest::HostFixture host(make(figures));
  if (LoadImageData("", host.context()) != glib::RCOK) {
    state.SkipWithError("load failed");
    return;
  }
  glib::LayerRecord* layer = host.layer(0);
  for (auto _ : state) {
    auto pixels = platform::graphics::renderToArgb(
        layer->raster.image->native(), layer->raster.width, layer->raster.height, 0xFFFFFFFFu);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * figures);
  state.counters["pixels"] = static_cast<double>(layer->raster.width) * layer->raster.height;
}

void figureCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("figures")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(load, v1, bench::version1Figures)->Name("parse_record/v1")->Apply(figureCounts);
BENCHMARK_CAPTURE(load, v2, bench::version2Figures)->Name("parse_record/v2")->Apply(figureCounts);
BENCHMARK_CAPTURE(load, v2_painted, bench::version2PaintedFigures)
    ->Name("parse_record/v2_painted")
    ->Apply(figureCounts);
BENCHMARK_CAPTURE(play, v1, bench::version1Figures)->Name("playback/v1")->Apply(figureCounts);
BENCHMARK_CAPTURE(play, v2, bench::version2Figures)->Name("playback/v2")->Apply(figureCounts);
