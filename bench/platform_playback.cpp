// SPDX-License-Identifier: MIT
// Playback of recorded pictures of N figures into a 1024 x 768 raster at
// 96 dpi (filled ellipses, hatched rectangles, dashed polylines in turn),
// and the recording of the same figures, beside memcpy of the raster bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>

#include "bench/baseline.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/record.h"
#include "platform/playback/playback.h"
#include "platform/system/windows.h"

namespace {

using namespace platform::graphics;

constexpr int kWidth = 1024, kHeight = 768;
constexpr std::int64_t kRasterBytes = std::int64_t{kWidth} * kHeight * 4;

// A new recording at the screen's resolution and the context that records
// into it, antialiased as the filter draws.
GpImage* startRecording(GpGraphics*& g) {
  HDC dc = GetDC(nullptr);
  GpMetafile* m = nullptr;
  GdipRecordMetafile(dc, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi, nullptr, &m);
  ReleaseDC(nullptr, dc);
  GpImage* image = reinterpret_cast<GpImage*>(m);
  GdipGetImageGraphicsContext(image, &g);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  return image;
}

// A picture of n figures spread over the raster; the caller disposes it.
GpImage* recordFigures(int n) {
  GpGraphics* g = nullptr;
  GpImage* image = startRecording(g);
  GpSolidFill* solid = nullptr;
  GdipCreateSolidFill(0xff3060c0, &solid);
  GpHatch* hatch = nullptr;
  GdipCreateHatchBrush(HatchStyleDiagonalCross, 0xff000000, 0xffffffff, &hatch);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xffc03000, 3, UnitWorld, &pen);
  GdipSetPenDashStyle(pen, DashStyleDash);
  GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(solid), 0, 0, kWidth, kHeight);
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  for (int i = 0; i < n; ++i) {
    const REAL x = static_cast<REAL>(i * 37 % (kWidth - 100));
    const REAL y = static_cast<REAL>(i * 53 % (kHeight - 100));
    switch (i % 3) {
      case 0:
        GdipResetPath(path);
        GdipAddPathEllipse(path, x, y, 90, 60);
        GdipFillPath(g, reinterpret_cast<GpBrush*>(solid), path);
        break;
      case 1:
        GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(hatch), static_cast<INT>(x),
                           static_cast<INT>(y), 80, 80);
        break;
      default: {
        const GpPointF pts[4] = {{x, y}, {x + 90, y + 20}, {x + 10, y + 70}, {x + 95, y + 95}};
        GdipDrawLines(g, pen, pts, 4);
      }
    }
  }
  GdipDeletePath(path);
  GdipDeletePen(pen);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(hatch));
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(solid));
  GdipDeleteGraphics(g);
  return image;
}

void playback(benchmark::State& state) {
  GpImage* image = recordFigures(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto pixels = renderToArgb(image, kWidth, kHeight, 0xffffffff);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kRasterBytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  GdipDisposeImage(image);
}

void recording(benchmark::State& state) {
  for (auto _ : state) {
    GpImage* image = recordFigures(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(image);
    GdipDisposeImage(image);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Small polygons, each filled and outlined, spread over a 2000 x 2000
// picture: the recording, then its playback into a bitmap of that size.
constexpr int kPolygonSide = 2000;

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

GpImage* recordPolygons(int n) {
  GpGraphics* g = nullptr;
  GpImage* image = startRecording(g);
  GpSolidFill* fill = nullptr;
  GdipCreateSolidFill(0xff40a060, &fill);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xff202020, 1.5f, UnitWorld, &pen);
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  for (int i = 0; i < n; ++i) {
    const REAL x = static_cast<REAL>((i * 7919) % (kPolygonSide - 20));
    const REAL y = static_cast<REAL>((i * 104729 / 7) % (kPolygonSide - 20));
    const GpPointF pts[5] = {
        {x, y}, {x + 14, y + 2}, {x + 18, y + 12}, {x + 8, y + 18}, {x + 1, y + 10}};
    GdipResetPath(path);
    GdipAddPathPolygon(path, pts, 5);
    GdipFillPath(g, reinterpret_cast<GpBrush*>(fill), path);
    GdipDrawPath(g, pen, path);
  }
  GdipDeletePath(path);
  GdipDeletePen(pen);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(fill));
  GdipDeleteGraphics(g);
  return image;
}

void polygonsRecord(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double bytesPerFigure = 0;
  for (auto _ : state) {
    const std::size_t before = heapInUse();
    GpImage* image = recordPolygons(n);
    state.PauseTiming();
    bytesPerFigure = static_cast<double>(heapInUse() - before) / n;
    GdipDisposeImage(image);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["heap_bytes_per_figure"] = bytesPerFigure;
  state.counters["op_bytes"] = static_cast<double>(sizeof(Op));
}

void polygonsPlayback(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GpImage* image = recordPolygons(n);
  for (auto _ : state) {
    auto pixels = renderToArgb(image, kPolygonSide, kPolygonSide, 0xffffffff);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  GdipDisposeImage(image);
}

}  // namespace

BENCHMARK(polygonsRecord)
    ->Name("polygons_2000px/record")
    ->ArgName("figures")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(polygonsPlayback)
    ->Name("polygons_2000px/playback")
    ->ArgName("figures")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::memcpyBaseline)
    ->Name("memcpy/raster")
    ->Arg(kRasterBytes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(playback)
    ->Name("playback")
    ->ArgName("figures")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(recording)
    ->Name("recording")
    ->ArgName("figures")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
