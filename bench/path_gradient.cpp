// SPDX-License-Identifier: MIT
// Path-gradient fills of N boundary points, each with its own surround
// colour, over most of a 1024 x 768 raster: playback time should grow with
// the points and the area, not with their product.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/baseline.h"
#include "platform/graphics/objects.h"
#include "platform/playback/playback.h"
#include "platform/system/windows.h"

namespace {

using namespace platform::graphics;

constexpr int kWidth = 1024, kHeight = 768;
constexpr std::int64_t kRasterBytes = std::int64_t{kWidth} * kHeight * 4;

GpImage* recordGradient(int points, bool state_random) {
  HDC dc = GetDC(nullptr);
  GpMetafile* m = nullptr;
  GdipRecordMetafile(dc, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi, nullptr, &m);
  ReleaseDC(nullptr, dc);
  GpImage* image = reinterpret_cast<GpImage*>(m);
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(image, &g);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  std::vector<GpPointF> pts;
  std::vector<ARGB> colors;
  for (int i = 0; i < points; ++i) {
    const double t = 2 * M_PI * i / points;
    const double r = 360 + 20 * std::sin(7 * t);
    if (state_random) {
      pts.push_back(
          {static_cast<REAL>((i * 7919) % kWidth), static_cast<REAL>((i * 104729) % kHeight)});
    } else {
      pts.push_back(
          {static_cast<REAL>(512 + r * std::cos(t)), static_cast<REAL>(384 + r * std::sin(t))});
    }
    colors.push_back(0xff000000u | static_cast<ARGB>(i * 2654435761u >> 8 & 0xffffff));
  }
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathPolygon(path, pts.data(), points);
  GpPathGradient* grad = nullptr;
  GdipCreatePathGradientFromPath(path, &grad);
  GdipSetPathGradientCenterColor(grad, 0xffffffff);
  INT count = points;
  GdipSetPathGradientSurroundColorsWithCount(grad, colors.data(), &count);
  GdipFillPath(g, reinterpret_cast<GpBrush*>(grad), path);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(grad));
  GdipDeletePath(path);
  GdipDeleteGraphics(g);
  return image;
}

void pathGradient(benchmark::State& state) {
  GpImage* image = recordGradient(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    auto pixels = renderToArgb(image, kWidth, kHeight, 0xffffffff);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kRasterBytes);
  GdipDisposeImage(image);
}

}  // namespace

BENCHMARK(bench::memcpyBaseline)
    ->Name("memcpy/raster")
    ->Arg(kRasterBytes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pathGradient)
    ->Name("path_gradient_1024x768")
    ->ArgNames({"points", "scattered"})
    ->ArgsProduct({{16, 100, 400}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
