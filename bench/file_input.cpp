// SPDX-License-Identifier: MIT
// Loading a picture of 10^3 to 10^6 figures through each stream the filter
// reads: the file by name (read once at open, then parsed from memory), the
// same file through stdio as it used to be read (a few calls per record,
// lseek among them), and the host's memory block. The open is timed with
// the load: reading the file is what is compared. memcpy of the file's
// bytes is the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/baseline.h"
#include "bench/figure_files.h"
#include "filter/boundary/prefix.h"
#include "filter/stream/vmem_stream.h"
#include "filter/stream/vstdio_file_stream.h"
#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"

namespace {

using FileMaker = wpgtest::Bytes (*)(std::uint32_t);

enum class Source { FileReadOnce, FileThroughStdio, Memory };

// Finds the prefix and runs the interpreter of its version over stream.
bool loadFrom(VStream* stream, glib::HostContext* context) {
  glib::WPGPrefix prefix;
  if (!glib::findSignature(stream) || glib::checkPrefix(stream, prefix) != glib::PrefixCheck::Ok) {
    return false;
  }
  if (prefix.majorVersion == 1) return glib::WPG1(stream, nullptr, 0).load();
  return glib::WPG2(stream, nullptr, 0, context).load();
}

void load(benchmark::State& state, FileMaker make, Source source) {
  const auto figures = static_cast<std::uint32_t>(state.range(0));
  wpgtest::Bytes file = make(figures);
  const std::string path = wpgtest::writeTempFile(file, "bench-input.wpg");
  wpgtest::HostFixture host;
  for (auto _ : state) {
    std::unique_ptr<VStream> stream;
    if (source == Source::Memory) {
      stream = std::make_unique<VMemStream>(file.data(), static_cast<std::uint32_t>(file.size()));
    } else if (source == Source::FileThroughStdio) {
      stream = std::make_unique<VStdioFileStream>(std::fopen(path.c_str(), "rb"));
    } else {
      auto opened = std::make_unique<VStdioFileStream>();
      opened->open(path.c_str(), "rb");
      stream = std::move(opened);
    }
    if (!loadFrom(stream.get(), host.context())) state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations() * figures);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

void figureCounts(benchmark::internal::Benchmark* b) {
  b->ArgName("figures")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(load, v1_file, bench::version1Figures, Source::FileReadOnce)
    ->Name("file_input/v1/file_read_once")
    ->Apply(figureCounts);
BENCHMARK_CAPTURE(load, v1_stdio, bench::version1Figures, Source::FileThroughStdio)
    ->Name("file_input/v1/file_through_stdio")
    ->Apply(figureCounts);
BENCHMARK_CAPTURE(load, v1_memory, bench::version1Figures, Source::Memory)
    ->Name("file_input/v1/memory")
    ->Apply(figureCounts);
BENCHMARK_CAPTURE(load, v2_file, bench::version2Figures, Source::FileReadOnce)
    ->Name("file_input/v2/file_read_once")
    ->Apply(figureCounts);
BENCHMARK_CAPTURE(load, v2_stdio, bench::version2Figures, Source::FileThroughStdio)
    ->Name("file_input/v2/file_through_stdio")
    ->Apply(figureCounts);
BENCHMARK_CAPTURE(load, v2_memory, bench::version2Figures, Source::Memory)
    ->Name("file_input/v2/memory")
    ->Apply(figureCounts);
// 10^6 version-1 figures are about 20 MB of file.
BENCHMARK(bench::memcpyBaseline)->Name("memcpy")->Arg(20 << 20)->Unit(benchmark::kMillisecond);
