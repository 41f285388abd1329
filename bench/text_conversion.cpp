// SPDX-License-Identifier: MIT
// Converting one text record's bytes (40 characters, plain ASCII and with
// code-page bytes) in the user's locale on the converting thread, beside
// memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/baseline.h"
#include "filter/text/text_encoding.h"

namespace {

void convert(benchmark::State& state) {
  setenv("LC_ALL", "C.UTF-8", 1);
  std::string text(40, 'a');
  if (state.range(0) != 0) text[20] = static_cast<char>(0xE9);
  for (auto _ : state) {
    auto characters = glib::text::decodeUserText(text.c_str());
    benchmark::DoNotOptimize(characters.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(bench::memcpyBaseline)->Name("memcpy/text")->Arg(40);
// 0: ASCII only, 1: a byte the locale cannot convert (read as code page 1252).
BENCHMARK(convert)->Name("decodeUserText")->ArgName("codePageByte")->Arg(0)->Arg(1);
