// SPDX-License-Identifier: MIT
// SVG and PDF output beside PNG output of the same picture at 96 dpi (PDF
// by our writer, and through cairo's PDF surface for comparison): the
// painted figure files of 10 000 and 100 000 figures (solid, hatched and
// gradient brushes, as clip art has them) and, when OWPG_CORPUS_DIR names
// its folder, the real v2-large-vector-206k.wpg. Each pass writes the whole
// document into a sink that only counts its bytes; items are figures, so
// items per second staying level from 10 000 to 100 000 shows the cost is
// linear in them. Bytes per second are those of the document written,
// beside memcpy of a block as large as the 10 000-figure SVG.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/baseline.h"
#include "bench/figure_files.h"
#include "filter/boundary/requests.h"
#include "host/lib/png_writer.h"
#include "platform/pdf/pdf_writer.h"
#include "platform/playback/playback.h"
#include "platform/svg/svg_writer.h"
#include "tests/support/wpg_builder.h"

namespace {

// One loaded picture, kept for every pass of a benchmark.
struct Loaded {
  std::unique_ptr<wpgtest::HostFixture> host;
  GpImage* picture = nullptr;
  int width = 0, height = 0;
};

bool load(const wpgtest::Bytes& file, Loaded& out) {
  out.host = std::make_unique<wpgtest::HostFixture>(file);
  if (LoadImageData("", out.host->context()) != glib::RCOK || out.host->layerCount() == 0)
    return false;
  glib::LayerRecord* layer = out.host->layer(0);
  out.picture = layer->raster.image->native();
  out.width = layer->raster.width;
  out.height = layer->raster.height;
  return true;
}

bool readCorpusFile(wpgtest::Bytes& out) {
  const char* dir = std::getenv("OWPG_CORPUS_DIR");
  if (dir == nullptr) return false;
  std::ifstream in(std::string(dir) + "/v2-large-vector-206k.wpg", std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

enum class Format { Svg, Pdf, CairoPdf, Png };

cairo_status_t countPdfBytes(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<std::size_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

// Writes the picture once in format; the document's size in bytes, or 0.
std::size_t writeOnce(const Loaded& p, Format format, std::FILE* scratch) {
  std::size_t bytes = 0;
  switch (format) {
    case Format::Svg: {
      const bool ok = platform::graphics::writeSvg(p.picture, p.width, p.height, {},
                                                   [&bytes](const char*, std::size_t n) {
                                                     bytes += n;
                                                     return true;
                                                   });
      return ok ? bytes : 0;
    }
    case Format::Pdf: {
      // As the host writes it.
      const auto result = platform::graphics::writePdf(p.picture, p.width, p.height, {},
                                                       [&bytes](const char*, std::size_t n) {
                                                         bytes += n;
                                                         return true;
                                                       });
      return result == platform::graphics::PdfResult::Written ? bytes : 0;
    }
    case Format::CairoPdf: {
      // As the host wrote it before it had its own writer.
      cairo_surface_t* surface =
          cairo_pdf_surface_create_for_stream(countPdfBytes, &bytes, p.width, p.height);
      cairo_surface_set_fallback_resolution(surface, 72, 72);
      cairo_t* cr = cairo_create(surface);
      platform::graphics::playImage(
          cr, p.picture, GpRectF{0, 0, static_cast<REAL>(p.width), static_cast<REAL>(p.height)});
      cairo_show_page(cr);
      cairo_destroy(cr);
      cairo_surface_finish(surface);
      const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface);
      return ok ? bytes : 0;
    }
    case Format::Png: {
      const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
      std::unique_ptr<std::uint32_t[]> raster(new std::uint32_t[stride / 4 * p.height]);
      if (!platform::graphics::renderInto(p.picture, raster.get(), p.width, p.height, stride, 0,
                                          platform::graphics::Alpha::Premultiplied))
        return 0;
      std::string error;
      const host::PremultipliedPixels pixels{reinterpret_cast<const unsigned char*>(raster.get()),
                                             static_cast<std::ptrdiff_t>(stride), p.width,
                                             p.height};
      std::rewind(scratch);
      if (!host::writePng(scratch, pixels, {96, -1}, error)) return 0;
      return static_cast<std::size_t>(std::ftell(scratch));
    }
  }
  return 0;
}

void run(benchmark::State& state, const Loaded& p, Format format, std::int64_t figures) {
  // The PNG goes to a scratch file, rewound for every pass.
  std::FILE* scratch = std::tmpfile();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = writeOnce(p, format, scratch);
    if (bytes == 0) {
      state.SkipWithError("the output could not be written");
      break;
    }
  }
  if (scratch != nullptr) std::fclose(scratch);
  state.SetItemsProcessed(state.iterations() * figures);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
  state.counters["pixels"] = static_cast<double>(p.width) * p.height;
}

void paintedFigures(benchmark::State& state, Format format) {
  Loaded p;
  if (!load(bench::version2PaintedFigures(static_cast<std::uint32_t>(state.range(0))), p)) {
    state.SkipWithError("load failed");
    return;
  }
  run(state, p, format, state.range(0));
}

void realFile(benchmark::State& state, Format format) {
  wpgtest::Bytes file;
  Loaded p;
  if (!readCorpusFile(file)) {
    state.SkipWithError("set OWPG_CORPUS_DIR to the folder holding v2-large-vector-206k.wpg");
    return;
  }
  if (!load(file, p)) {
    state.SkipWithError("load failed");
    return;
  }
  run(state, p, format, 1);
}

}  // namespace

BENCHMARK_CAPTURE(paintedFigures, svg, Format::Svg)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintedFigures, pdf, Format::Pdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintedFigures, cairo_pdf, Format::CairoPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintedFigures, png96, Format::Png)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(realFile, svg, Format::Svg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(realFile, pdf, Format::Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(realFile, cairo_pdf, Format::CairoPdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(realFile, png96, Format::Png)->Unit(benchmark::kMillisecond);
// The SVG of 10 000 painted figures is about this large.
BENCHMARK(bench::memcpyBaseline)
    ->Name("memcpy/svg_document")
    ->Arg(5 << 20)
    ->Unit(benchmark::kMillisecond);
