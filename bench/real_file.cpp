// SPDX-License-Identifier: MIT
// A real picture users meet: the large vector clip-art file. It is not ours
// to ship, so it is read from the folder that OWPG_CORPUS_DIR names; without
// it the benchmarks report that they were skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "filter/boundary/requests.h"
#include "platform/playback/playback.h"
#include "tests/support/wpg_builder.h"

namespace {

constexpr const char* kFileName = "v2-large-vector-206k.wpg";

bool readCorpusFile(wpgtest::Bytes& out) {
  const char* dir = std::getenv("OWPG_CORPUS_DIR");
  if (dir == nullptr) return false;
  std::ifstream in(std::string(dir) + "/" + kFileName, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// LoadImageData alone: parsing and recording.
void loadRealFile(benchmark::State& state) {
  wpgtest::Bytes file;
  if (!readCorpusFile(file)) {
    state.SkipWithError("set OWPG_CORPUS_DIR to the folder holding v2-large-vector-206k.wpg");
    return;
  }
  for (auto _ : state) {
    wpgtest::HostFixture host(file);
    if (LoadImageData("", host.context()) != glib::RCOK) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

// Playback alone of the loaded picture into a bitmap of the layer's size,
// the denominator of the parse-and-record share on a real file.
void playRealFile(benchmark::State& state) {
  wpgtest::Bytes file;
  if (!readCorpusFile(file)) {
    state.SkipWithError("set OWPG_CORPUS_DIR to the folder holding v2-large-vector-206k.wpg");
    return;
  }
  wpgtest::HostFixture host(file);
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
  state.counters["pixels"] = static_cast<double>(layer->raster.width) * layer->raster.height;
}

// Load and playback into a bitmap of the layer's size: the work of a
// conversion to PNG short of the PNG encoding.
void convertRealFile(benchmark::State& state) {
  wpgtest::Bytes file;
  if (!readCorpusFile(file)) {
    state.SkipWithError("set OWPG_CORPUS_DIR to the folder holding v2-large-vector-206k.wpg");
    return;
  }
  for (auto _ : state) {
    wpgtest::HostFixture host(file);
    if (LoadImageData("", host.context()) != glib::RCOK) {
      state.SkipWithError("load failed");
      break;
    }
    glib::LayerRecord* layer = host.layer(0);
    auto pixels = platform::graphics::renderToArgb(
        layer->raster.image->native(), layer->raster.width, layer->raster.height, 0xFFFFFFFFu);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

}  // namespace

BENCHMARK(loadRealFile)->Name("real_file/load")->Unit(benchmark::kMillisecond);
BENCHMARK(playRealFile)->Name("real_file/playback")->Unit(benchmark::kMillisecond);
BENCHMARK(convertRealFile)->Name("real_file/load_and_render")->Unit(benchmark::kMillisecond);
