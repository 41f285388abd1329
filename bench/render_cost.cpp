// SPDX-License-Identifier: MIT
// The render budget's estimate against the time playback really takes, the
// measurement its coefficients are fitted to (render_budget.h holds the fit).
//
//   bench_render_cost kinds            one kind of operation at a time, each
//                                      at several sizes and output widths
//   bench_render_cost crafted          the slow pictures the budget exists for
//   bench_render_cost files PATH...    real pictures (folders are walked), at
//                                      their own size and 2400 px wide, with
//                                      each picture's operations split by kind
//   bench_render_cost refusals PATH... how many real pictures the default
//                                      limits refuse at the sizes users ask
//   bench_render_cost fit [PATH...]    all of these, then the weights of the
//                                      estimate fitted to them (measure keeps
//                                      the lines in a file, refit reads them)
//
// Each line prints the measured time (the fastest of a few runs), the
// estimate turned into time, and their ratio; each section ends with the
// ratios' spread. Timings are of playback into a ready raster on one thread;
// pin the process to one core (taskset) for steady figures.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filter/boundary/requests.h"
#include "host/lib/picture_decoder.h"
#include "host/limits.h"
#include "platform/graphics/image.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/record.h"
#include "platform/playback/playback.h"
#include "platform/playback/render_budget.h"
#include "platform/system/windows.h"
#include "tests/support/wpg_builder.h"

namespace {

using namespace platform::graphics;
using Clock = std::chrono::steady_clock;

double g_minSeconds = 0.03;  // lines faster than this are shown but not counted

// The fastest of a few playbacks into a width x height raster, in seconds:
// at least three runs and 0.1 s of runs, or one run past 2 s.
double measure(GpImage* image, int width, int height) {
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  double best = HUGE_VAL, total = 0;
  for (int run = 0; run < 50; ++run) {
    const auto start = Clock::now();
    renderInto(image, raster.data(), width, height, std::size_t(width) * 4, 0xffffffffu,
               Alpha::Premultiplied);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    best = std::min(best, seconds);
    total += seconds;
    if (seconds > 2 || (run >= 2 && total > 0.1)) break;
  }
  return best;
}

double estimatedSeconds(GpImage* image, int width, int height) {
  return static_cast<double>(estimatePlaybackWork(image, width, height)) * kSecondsPerUnit;
}

// Every measured line, for the fit.
struct Sample {
  std::string section, name;
  WorkTally tally;
  double seconds;
};
std::vector<Sample> g_samples;

// Ratios estimated/measured of the lines that count in one section.
class Spread {
 public:
  explicit Spread(std::string title) : title_(std::move(title)) {
    std::printf("\n== %s\n%-44s %11s %10s %10s %8s\n", title_.c_str(), "case", "size", "measured",
                "estimated", "est/meas");
  }
  void line(const std::string& name, int width, int height, double measured, double estimated,
            const WorkTally& tally) {
    g_samples.push_back({title_, name, tally, measured});
    const double ratio = estimated / measured;
    const bool counts = measured >= g_minSeconds;
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", width, height);
    std::printf("%-44s %11s %8.1fms %8.1fms %8.2f%s\n", name.substr(0, 44).c_str(), size,
                measured * 1e3, estimated * 1e3, ratio,
                counts ? (ratio > 3 || ratio < 1.0 / 3 ? "  OUT" : "") : "  (short)");
    if (!counts) return;
    ratios_.push_back(ratio);
  }
  ~Spread() {
    if (ratios_.empty()) return;
    const auto [lo, hi] = std::minmax_element(ratios_.begin(), ratios_.end());
    const int outside = static_cast<int>(std::count_if(
        ratios_.begin(), ratios_.end(), [](double r) { return r > 3 || r < 1.0 / 3; }));
    std::vector<double> sorted = ratios_;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "-- %s: %zu lines of %.0f ms or more, est/meas %.2f to %.2f (spread %.1fx), median %.2f, %d outside 3x\n",
        title_.c_str(), ratios_.size(), g_minSeconds * 1e3, *lo, *hi, *hi / *lo,
        sorted[sorted.size() / 2], outside);
  }

 private:
  std::string title_;
  std::vector<double> ratios_;
};

void timeCase(Spread& spread, const std::string& name, GpImage* image, int width, int height) {
  spread.line(name, width, height, measure(image, width, height),
              estimatedSeconds(image, width, height), tallyPlaybackWork(image, width, height));
}

// ---- Recording through the flat API ----------------------------------------

// A recording whose frame is (0, 0, side, side): a white square under what
// the caller draws.
class Recording {
 public:
  explicit Recording(int side) {
    HDC dc = GetDC(nullptr);
    GpMetafile* m = nullptr;
    GdipRecordMetafile(dc, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi, nullptr, &m);
    ReleaseDC(nullptr, dc);
    image_ = reinterpret_cast<GpImage*>(m);
    GdipGetImageGraphicsContext(image_, &g_);
    GdipSetSmoothingMode(g_, SmoothingModeAntiAlias);
    GpSolidFill* white = nullptr;
    GdipCreateSolidFill(0xffffffff, &white);
    GdipFillRectangleI(g_, reinterpret_cast<GpBrush*>(white), 0, 0, side, side);
    GdipDeleteBrush(reinterpret_cast<GpBrush*>(white));
  }
  ~Recording() {
    if (g_ != nullptr) GdipDeleteGraphics(g_);
    GdipDisposeImage(image_);
  }
  GpGraphics* g() { return g_; }
  GpImage* finish() {
    if (g_ != nullptr) GdipDeleteGraphics(g_), g_ = nullptr;
    return image_;
  }

 private:
  GpGraphics* g_ = nullptr;
  GpImage* image_ = nullptr;
};

GpBrush* solid(ARGB color) {
  GpSolidFill* b = nullptr;
  GdipCreateSolidFill(color, &b);
  return reinterpret_cast<GpBrush*>(b);
}

std::vector<GpPointF> randomPoints(int n, double side, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(0, side);
  std::vector<GpPointF> points(n);
  for (GpPointF& p : points) p = {REAL(coordinate(random)), REAL(coordinate(random))};
  return points;
}

// A polyline of n points across a side x side picture, sweeping down in
// rows of 40 segments: no segment crosses another.
std::vector<GpPointF> zigzag(int n, double side) {
  std::vector<GpPointF> points(n);
  const int rows = std::max(1, n / 40);
  for (int i = 0; i < n; ++i) {
    const int row = i / 40, column = i % 40;
    const double x = (row % 2 ? 39 - column : column) * side / 40;
    const double y = (row + (column % 2) * 0.5) * side / rows;
    points[i] = {REAL(x), REAL(y)};
  }
  return points;
}

void drawLines(GpGraphics* g, const std::vector<GpPointF>& points, ARGB color, REAL width,
               DashStyle dash = DashStyleSolid, LineJoin join = LineJoinMiter,
               LineCap cap = LineCapFlat) {
  GpPen* pen = nullptr;
  GdipCreatePen1(color, width, UnitWorld, &pen);
  GdipSetPenDashStyle(pen, dash);
  GdipSetPenLineJoin(pen, join);
  GdipSetPenLineCap197819(pen, cap, cap, DashCapFlat);
  GdipDrawLines(g, pen, points.data(), static_cast<INT>(points.size()));
  GdipDeletePen(pen);
}

// Regular polygon of n corners filling the picture, or a star that crosses
// itself when step > 1.
std::vector<GpPointF> polygon(int n, double side, int step = 1) {
  std::vector<GpPointF> points(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (double(i) * step) / n;
    points[i] = {REAL(side / 2 + side / 2 * std::cos(a)), REAL(side / 2 + side / 2 * std::sin(a))};
  }
  return points;
}

void fillPolygon(GpGraphics* g, const std::vector<GpPointF>& points, GpBrush* brush) {
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathPolygon(path, points.data(), static_cast<INT>(points.size()));
  GdipFillPath(g, brush, path);
  GdipDeletePath(path);
}

void fillPathGradient(GpGraphics* g, const std::vector<GpPointF>& points) {
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathPolygon(path, points.data(), static_cast<INT>(points.size()));
  GpPathGradient* gradient = nullptr;
  GdipCreatePathGradientFromPath(path, &gradient);
  GdipSetPathGradientCenterColor(gradient, 0xffff0000);
  std::vector<ARGB> surround(points.size());
  for (std::size_t i = 0; i < surround.size(); ++i)
    surround[i] = 0xff000000u | (i * 2654435761u >> 8);
  INT count = static_cast<INT>(surround.size());
  GdipSetPathGradientSurroundColorsWithCount(gradient, surround.data(), &count);
  GdipFillPath(g, reinterpret_cast<GpBrush*>(gradient), path);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(gradient));
  GdipDeletePath(path);
}

// A bitmap of w x h opaque pixels of a pattern drawn over (0, 0, side, side).
void drawBitmap(GpGraphics* g, int w, int h, int side) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xff000000u | std::uint32_t(i * 2654435761u >> 8);
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppARGB,
                            reinterpret_cast<BYTE*>(pixels.data()), &bitmap);
  GdipDrawImageRectI(g, reinterpret_cast<GpImage*>(bitmap), 0, 0, side, side);
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

// ---- One kind at a time --------------------------------------------------------

void kinds() {
  {
    Spread s("fills by area (one square) and edges (polygons, stars)");
    for (int side : {256, 1024, 2400}) {
      Recording r(side);
      GpBrush* blue = solid(0xff3060c0);
      fillPolygon(r.g(), polygon(4, side), blue);
      timeCase(s, "square of the picture", r.finish(), side, side);
      GdipDeleteBrush(blue);
    }
    for (int n : {1000, 10000, 100000}) {
      for (int side : {256, 2400}) {
        Recording r(side);
        GpBrush* blue = solid(0x803060c0);
        fillPolygon(r.g(), polygon(n, side), blue);
        timeCase(s, "polygon of " + std::to_string(n) + " points", r.finish(), side, side);
        // A star crosses itself n^2 / 4 times: a minute at 100,000.
        if (n <= 10000) {
          Recording star(side);
          fillPolygon(star.g(), polygon(n, side, n / 2 - 1), blue);
          timeCase(s, "star of " + std::to_string(n) + " points", star.finish(), side, side);
        }
        GdipDeleteBrush(blue);
      }
    }
    for (int n : {1000, 20000}) {
      for (int side : {512, 2400}) {
        Recording r(side);
        GpBrush* green = solid(0xff40a060);
        const int grid = static_cast<int>(std::sqrt(n));
        const double cell = double(side) / grid;
        for (int i = 0; i < grid * grid; ++i) {
          const double x = (i % grid) * cell, y = (i / grid) * cell;
          fillPolygon(r.g(),
                      {{REAL(x), REAL(y)},
                       {REAL(x + cell * .8), REAL(y + cell * .1)},
                       {REAL(x + cell * .5), REAL(y + cell * .9)}},
                      green);
        }
        GdipDeleteBrush(green);
        timeCase(s, std::to_string(grid * grid) + " small triangles", r.finish(), side, side);
      }
    }
  }
  {
    Spread s("strokes by length and width, joins, dashes, caps");
    for (int side : {256, 1024, 2400}) {
      for (REAL width : {1.0f, 8.0f, 64.0f}) {
        Recording r(side);
        drawLines(r.g(), zigzag(2000, side), 0xff000000, width * side / 1024);
        timeCase(s, "zigzag 2000 pts, pen " + std::to_string(int(width)) + "/1024", r.finish(),
                 side, side);
      }
      Recording round(side);
      drawLines(round.g(), zigzag(2000, side), 0xff000000, 8.0f * side / 1024, DashStyleSolid,
                LineJoinRound, LineCapRound);
      timeCase(s, "zigzag 2000 pts, round joins and caps", round.finish(), side, side);
      Recording dashed(side);
      drawLines(dashed.g(), zigzag(2000, side), 0xff000000, 2.0f * side / 1024, DashStyleDashDot);
      timeCase(s, "zigzag 2000 pts, dash-dot pen 2/1024", dashed.finish(), side, side);
      Recording caps(side);
      drawLines(caps.g(), zigzag(2000, side), 0x80000000, 8.0f * side / 1024, DashStyleSolid,
                LineJoinMiter, LineCapTriangle);
      timeCase(s, "zigzag 2000 pts, translucent, triangle caps", caps.finish(), side, side);
    }
    for (int side : {128, 1024}) {
      Recording r(side);
      drawLines(r.g(), zigzag(200, side), 0xff000000, side * 20.0f);
      timeCase(s, "200 pts, pen 20 times the picture", r.finish(), side, side);
    }
    for (int n : {200000}) {
      for (int side : {256, 2400}) {
        Recording r(side);
        drawLines(r.g(), zigzag(n, side), 0xff000000, 1);
        timeCase(s, "zigzag " + std::to_string(n) + " pts, pen 1 px", r.finish(), side, side);
      }
    }
  }
  {
    Spread s("strokes by self-crossings (random points in the picture)");
    for (int n : {1000, 4000, 16000, 65000}) {
      for (int side : {96, 1024}) {
        Recording r(side);
        drawLines(r.g(), randomPoints(n, side, 7), 0xff000000, side / 96.0f);
        timeCase(s, "random " + std::to_string(n) + " pts", r.finish(), side, side);
        if (n > 16000) break;
      }
    }
  }
  {
    Spread s("path gradients by area and boundary points");
    for (int n : {16, 64, 256, 4096}) {
      for (int side : {256, 1024, 2400}) {
        Recording r(side);
        fillPathGradient(r.g(), polygon(n, side));
        timeCase(s, "path gradient of " + std::to_string(n) + " points", r.finish(), side, side);
      }
    }
  }
  {
    Spread s("bitmaps by source pixels and covered area");
    for (int source : {256, 2048, 4096}) {
      for (int side : {128, 1024, 2400}) {
        Recording r(side);
        drawBitmap(r.g(), source, source, side);
        timeCase(s, "bitmap " + std::to_string(source) + " px square", r.finish(), side, side);
      }
    }
  }
}

// ---- WPG files -----------------------------------------------------------------

// A loaded picture and its layer's size.
struct Loaded {
  explicit Loaded(const wpgtest::Bytes& bytes) : host(bytes) {
    host.setDecoder(&decoder);
    decoder.startLoad();
    if (LoadImageData("", host.context()) != glib::RCOK || host.layerCount() == 0) return;
    layer = host.layer(0);
  }
  GpImage* image() const { return layer != nullptr ? layer->raster.image->native() : nullptr; }
  int width() const { return layer->raster.width; }
  int height() const { return layer->raster.height; }

  host::PictureDecoder decoder;
  wpgtest::HostFixture host;
  glib::LayerRecord* layer = nullptr;
};

wpgtest::Bytes points(const std::vector<std::pair<int, int>>& list) {
  wpgtest::Bytes b;
  wpgtest::u16(b, static_cast<std::uint16_t>(list.size()));
  for (const auto& [x, y] : list)
    wpgtest::i16(b, std::int16_t(x)), wpgtest::i16(b, std::int16_t(y));
  return b;
}

wpgtest::Bytes pen(std::uint16_t width) {
  wpgtest::Bytes b{1, 1};
  wpgtest::u16(b, width);
  return b;
}

struct Crafted {
  std::string name;
  wpgtest::Bytes bytes;
};

// The slow pictures of the budget's issue, as WPG files (1200 units an inch).
std::vector<Crafted> craftedPictures() {
  std::vector<Crafted> out;
  std::mt19937 random(1);
  {
    std::vector<std::pair<int, int>> steps;
    for (int i = 0; i <= 200; ++i) steps.push_back({i * 6, (i % 2) * 1200});
    out.push_back({"pen of 20000 units, 200 steps, 1 inch", wpgtest::Wpg1File()
                                                                .start(1200, 1200)
                                                                .record(2, pen(20000))
                                                                .record(6, points(steps))
                                                                .end()
                                                                .bytes()});
  }
  for (int n : {16000, 65000}) {
    std::uniform_int_distribution<int> inch(0, 1199);
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < n; ++i) list.push_back({inch(random), inch(random)});
    out.push_back({std::to_string(n) + " random points in 1 inch", wpgtest::Wpg1File()
                                                                       .start(1200, 1200)
                                                                       .record(2, pen(1))
                                                                       .record(6, points(list))
                                                                       .end()
                                                                       .bytes()});
  }
  {
    std::vector<std::pair<int, int>> wave;
    for (int i = 0; i < 60000; ++i)
      wave.push_back({i / 6, 6000 + static_cast<int>(4000 * std::sin(i / 300.0))});
    out.push_back({"60000-point wave over 8 inches", wpgtest::Wpg1File()
                                                         .start(10000, 12000)
                                                         .record(2, pen(12))
                                                         .record(6, points(wave))
                                                         .end()
                                                         .bytes()});
  }
  {
    wpgtest::Wpg1File f;
    f.start(9600, 9600).record(1, {1, 3}).record(2, {0, 0, 0, 0});
    for (int i = 0; i < 40000; ++i) {
      const int x = (i % 200) * 48, y = (i / 200) * 48;
      f.record(8, points({{x, y}, {x + 40, y + 4}, {x + 20, y + 40}}));
    }
    out.push_back({"40000 small fills over 8 inches", f.end().bytes()});
  }
  {
    std::vector<std::pair<int, int>> ring;
    for (int i = 0; i < 4000; ++i)
      ring.push_back({4800 + static_cast<int>(4700 * std::cos(i * 2 * M_PI / 4000)),
                      4800 + static_cast<int>(4700 * std::sin(i * 2 * M_PI / 4000))});
    out.push_back({"4000-point polygon over 8 inches", wpgtest::Wpg1File()
                                                           .start(9600, 9600)
                                                           .record(1, {1, 3})
                                                           .record(8, points(ring))
                                                           .end()
                                                           .bytes()});
  }
  {
    const std::uint16_t side = 4096;
    wpgtest::Wpg1File f;
    f.start(1200, 1200).record(11, wpgtest::wpg1Bitmap(side, side, 8, [&] {
                                 wpgtest::Bytes coded;
                                 for (int row = 0; row < side; ++row)
                                   for (int left = side; left > 0; left -= 127)
                                     coded.push_back(std::uint8_t(0x80 | std::min(left, 127))),
                                         coded.push_back(std::uint8_t(row));
                                 return coded;
                               }()));
    out.push_back({"4096x4096 bitmap in 1 inch", f.end().bytes()});
  }
  return out;
}

void crafted() {
  Spread s("crafted pictures");
  for (int side : {256, 2400}) {
    Recording r(side);
    fillPathGradient(r.g(), polygon(4000, side));
    timeCase(s, "path gradient of 4000 points", r.finish(), side, side);
  }
  for (const Crafted& c : craftedPictures()) {
    Loaded picture(c.bytes);
    if (picture.image() == nullptr) {
      std::printf("%s: does not load\n", c.name.c_str());
      continue;
    }
    for (int width : {0, 256, 1024, 2400}) {
      const int w = width == 0 ? picture.width() : width;
      const int h = width == 0
                        ? picture.height()
                        : std::max(1, static_cast<int>(std::lround(double(picture.height()) *
                                                                   width / picture.width())));
      timeCase(s, c.name, picture.image(), w, h);
    }
  }
}

// A picture holding only the operations of one kind (nested pictures are
// kept whole as images).
struct Part {
  GpMetafile metafile;
  GpImage* image() { return &metafile; }
};

std::unique_ptr<Part> partOf(GpImage* image, int kind) {
  GpMetafile* whole = asMetafile(image);
  if (whole == nullptr) return nullptr;
  auto part = std::make_unique<Part>();
  part->metafile.content = std::make_shared<MetafileContent>(*whole->content);
  auto& ops = part->metafile.content->ops;
  const std::size_t before = ops.size();
  std::erase_if(ops, [kind](const Op& op) { return static_cast<int>(op.index()) != kind; });
  if (ops.empty() || ops.size() == before) return nullptr;
  return part;
}

void walk(const std::string& path, std::vector<std::string>& files) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    files.push_back(path);
    return;
  }
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) walk(path + "/" + name, files);
}

void files(const std::vector<std::string>& roots) {
  std::vector<std::string> list;
  for (const std::string& root : roots) walk(root, list);
  static const char* const kKindNames[] = {"strokes", "fills", "text", "images", "clears"};
  Spread whole("real pictures"), parts("real pictures by kind of operation");
  for (const std::string& name : list) {
    std::ifstream in(name, std::ios::binary);
    const wpgtest::Bytes bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    Loaded picture(bytes);
    if (picture.image() == nullptr || picture.width() <= 0 || picture.height() <= 0) continue;
    const std::string shortName = name.substr(name.find_last_of('/') + 1);
    for (int width : {0, 2400}) {
      const int w = width == 0 ? picture.width() : width;
      const int h = width == 0
                        ? picture.height()
                        : std::max(1, static_cast<int>(std::lround(double(picture.height()) *
                                                                   width / picture.width())));
      if (std::int64_t{w} * h > 50'000'000) continue;
      const double measured = measure(picture.image(), w, h);
      whole.line(shortName, w, h, measured, estimatedSeconds(picture.image(), w, h),
                 tallyPlaybackWork(picture.image(), w, h));
      if (measured < g_minSeconds) continue;
      for (int kind = 0; kind < 5; ++kind) {
        auto part = partOf(picture.image(), kind);
        if (part == nullptr) continue;
        timeCase(parts, shortName + " " + kKindNames[kind], part->image(), w, h);
      }
    }
  }
}

// How many pictures the default limits refuse: pixwright thumbnail at 128
// to 1024 px, convert at 96 to 2400 px wide, the plug-ins at up to 2048
// (which pass the thumbnail work limit).
void refusals(const std::vector<std::string>& roots) {
  std::vector<std::string> list;
  for (const std::string& root : roots) walk(root, list);
  struct Check {
    const char* what;
    int size;
    bool fitInside;
    std::uint64_t limit;
    int refused = 0;
    std::string worst;
    double worstSeconds = 0;
  };
  std::vector<Check> checks;
  for (int size : {128, 256, 512, 1024})
    checks.push_back({"thumbnail -s", size, true, host::thumbnailMaxWork(size, size), 0, "", 0});
  for (int size : {96, 800, 1600, 2400})
    checks.push_back({"convert --width", size, false, host::kDefaultMaxWork, 0, "", 0});
  for (int size : {256, 1024, 2048})
    checks.push_back({"plug-ins at", size, true, host::kThumbnailMaxWork, 0, "", 0});
  int pictures = 0;
  for (const std::string& name : list) {
    std::ifstream in(name, std::ios::binary);
    const wpgtest::Bytes bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    Loaded picture(bytes);
    if (picture.image() == nullptr || picture.width() <= 0 || picture.height() <= 0) continue;
    ++pictures;
    for (Check& c : checks) {
      const double scale = c.fitInside
                               ? double(c.size) / std::max(picture.width(), picture.height())
                               : double(c.size) / picture.width();
      const int w = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
      const int h = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
      const std::uint64_t work = estimatePlaybackWork(picture.image(), w, h);
      if (work > c.limit) ++c.refused;
      if (work * kSecondsPerUnit > c.worstSeconds) {
        c.worstSeconds = work * kSecondsPerUnit;
        c.worst = name.substr(name.find_last_of('/') + 1);
      }
    }
  }
  std::printf("%d pictures\n", pictures);
  for (const Check& c : checks)
    std::printf("%-16s %5d px: limit %6.2f s, %d refused; the most estimated: %s, %.3f s\n", c.what,
                c.size, c.limit * kSecondsPerUnit, c.refused, c.worst.c_str(), c.worstSeconds);
}

// ---- The fit -------------------------------------------------------------------

constexpr int kWeights = 17;
using Weights = std::array<double, kWeights>;
const char* const kWeightNames[kWeights] = {
    "operation",    "fillArea",       "patternArea",      "fillEdge",      "fillEdgeRow",
    "crossing",     "strokeCrossing", "strokeArea",       "strokeEdgeRow", "strokeElement",
    "dash",         "gradientArea",   "gradientPointRow", "glyph",         "glyphArea",
    "bitmapSource", "bitmapArea"};

Weights features(const WorkTally& t) {
  return {t.operations,        t.fillArea,       t.patternArea,     t.fillEdges,
          t.fillEdgeRows,      t.crossings,      t.strokeCrossings, t.strokeArea,
          t.strokeEdgeRows,    t.strokeElements, t.dashes,          t.gradientArea,
          t.gradientPointRows, t.glyphs,         t.glyphArea,       t.bitmapSource,
          t.bitmapArea};
}

double predicted(const Weights& seconds, const WorkTally& t) {
  const Weights f = features(t);
  double sum = 0;
  for (int j = 0; j < kWeights; ++j) sum += seconds[j] * f[j];
  return sum;
}

// Weights in seconds minimising the sum over the samples of
// log(estimated / measured)^2, each weight kept positive (fitted as its
// logarithm, by gradient descent with Adam's step sizes).
Weights fitWeights(const std::vector<const Sample*>& samples, Weights start) {
  Weights theta, m{}, v{};
  for (int j = 0; j < kWeights; ++j) theta[j] = std::log(std::max(start[j], 1e-15));
  std::array<bool, kWeights> used{};
  for (const Sample* s : samples) {
    const Weights f = features(s->tally);
    for (int j = 0; j < kWeights; ++j) used[j] = used[j] || f[j] > 0;
  }
  const double rate = 0.05, b1 = 0.9, b2 = 0.999;
  for (int step = 1; step <= 20000; ++step) {
    Weights c, grad{};
    for (int j = 0; j < kWeights; ++j) c[j] = std::exp(theta[j]);
    for (const Sample* s : samples) {
      const Weights f = features(s->tally);
      const double e = predicted(c, s->tally);
      const double r = std::log(e / s->seconds);
      for (int j = 0; j < kWeights; ++j) grad[j] += 2 * r * c[j] * f[j] / e;
    }
    for (int j = 0; j < kWeights; ++j) {
      // A pixel of fill is the unit: its weight stays kSecondsPerUnit.
      if (!used[j] || j == 1) continue;
      m[j] = b1 * m[j] + (1 - b1) * grad[j];
      v[j] = b2 * v[j] + (1 - b2) * grad[j] * grad[j];
      const double mh = m[j] / (1 - std::pow(b1, step)), vh = v[j] / (1 - std::pow(b2, step));
      theta[j] -= rate * mh / (std::sqrt(vh) + 1e-12);
    }
  }
  Weights out;
  for (int j = 0; j < kWeights; ++j) out[j] = std::exp(theta[j]);
  return out;
}

void summarise(const char* label, const Weights& seconds) {
  std::vector<std::string> sections;
  for (const Sample& s : g_samples)
    if (std::find(sections.begin(), sections.end(), s.section) == sections.end())
      sections.push_back(s.section);
  for (const std::string& section : sections) {
    double lo = HUGE_VAL, hi = 0;
    int n = 0, outside = 0;
    for (const Sample& s : g_samples) {
      if (s.section != section || s.seconds < g_minSeconds) continue;
      const double r = predicted(seconds, s.tally) / s.seconds;
      lo = std::min(lo, r), hi = std::max(hi, r), ++n;
      outside += r > 3 || r < 1.0 / 3;
    }
    if (n > 0)
      std::printf("%s %-58s %3d lines, est/meas %.2f to %.2f (spread %.1fx), %d outside 3x\n",
                  label, section.c_str(), n, lo, hi, hi / lo, outside);
  }
}

// The samples as lines of text: section, name, seconds, then the tallies.
void writeSamples(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return;
  for (const Sample& s : g_samples) {
    std::fprintf(out, "%s\t%s\t%.9g", s.section.c_str(), s.name.c_str(), s.seconds);
    for (const double f : features(s.tally)) std::fprintf(out, "\t%.9g", f);
    std::fprintf(out, "\n");
  }
  std::fclose(out);
}

void readSamples(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() != 3 + kWeights) continue;
    Weights f;
    for (int j = 0; j < kWeights; ++j) f[j] = std::atof(fields[3 + j].c_str());
    const WorkTally t{f[0], f[1],  f[2],  f[3],  f[4],  f[5],  f[6],  f[7], f[8],
                      f[9], f[10], f[11], f[12], f[13], f[14], f[15], f[16]};
    g_samples.push_back({fields[0], fields[1], t, std::atof(fields[2].c_str())});
  }
}

void fit(double fitMinSeconds) {
  Weights compiled = features(WorkTally{});
  {
    const WorkCoefficients k = kWorkCoefficients;
    const Weights w = {k.operation,        k.fillArea,      k.patternArea,    k.fillEdge,
                       k.fillEdgeRow,      k.crossing,      k.strokeCrossing, k.strokeArea,
                       k.strokeEdgeRow,    k.strokeElement, k.dash,           k.gradientArea,
                       k.gradientPointRow, k.glyph,         k.glyphArea,      k.bitmapSource,
                       k.bitmapArea};
    for (int j = 0; j < kWeights; ++j) compiled[j] = w[j] * kSecondsPerUnit;
  }
  std::vector<const Sample*> chosen;
  for (const Sample& s : g_samples)
    if (s.seconds >= fitMinSeconds) chosen.push_back(&s);
  const Weights fitted = fitWeights(chosen, compiled);
  std::printf("\n== fit over %zu lines of %.1f ms or more\n", chosen.size(), fitMinSeconds * 1e3);
  const double unit = fitted[1];
  std::printf("kSecondsPerUnit = %.4g (one pixel of a fill)\n", unit);
  for (int j = 0; j < kWeights; ++j)
    std::printf("  .%s = %.4g,  (compiled %.4g)\n", kWeightNames[j], fitted[j] / unit,
                compiled[j] / kSecondsPerUnit);
  summarise("compiled:", compiled);
  summarise("fitted:  ", fitted);
  for (const Sample& s : g_samples) {
    const double r = predicted(fitted, s.tally) / s.seconds;
    if (s.seconds >= g_minSeconds && (r > 3 || r < 1.0 / 3))
      std::printf("fitted outside 3x: %-40s %-44s %8.1f ms  est/meas %.2f\n",
                  s.section.substr(0, 40).c_str(), s.name.c_str(), s.seconds * 1e3, r);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0].rfind("--min-ms=", 0) == 0) {
    g_minSeconds = std::atof(args[0].c_str() + 9) / 1e3;
    args.erase(args.begin());
  }
  const std::string mode = args.empty() ? "" : args[0];
  std::printf("estimate: %.3g s a unit (%.3g units a second)\n", kSecondsPerUnit,
              1 / kSecondsPerUnit);
  if (mode == "kinds") {
    kinds();
  } else if (mode == "crafted") {
    crafted();
  } else if (mode == "files" && args.size() > 1) {
    files({args.begin() + 1, args.end()});
  } else if (mode == "fit" || mode == "measure") {
    // measure [--samples=FILE] [PATH...]: the lines without the fit, kept.
    std::string keep;
    if (args.size() > 1 && args[1].rfind("--samples=", 0) == 0) {
      keep = args[1].substr(10);
      args.erase(args.begin() + 1);
    }
    if (std::getenv("RENDER_COST_FILES_ONLY") == nullptr) kinds(), crafted();
    if (args.size() > 1) files({args.begin() + 1, args.end()});
    if (!keep.empty()) writeSamples(keep);
    if (mode == "fit") fit(0.002);
  } else if (mode == "write-crafted" && args.size() > 1) {
    // The crafted pictures as files, for whole-process timings.
    int i = 0;
    for (const Crafted& c : craftedPictures()) {
      std::string name = c.name;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '-';
      std::ofstream out(args[1] + "/" + std::to_string(++i) + "-" + name + ".wpg",
                        std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.bytes.data()),
                static_cast<std::streamsize>(c.bytes.size()));
    }
  } else if (mode == "refusals" && args.size() > 1) {
    refusals({args.begin() + 1, args.end()});
  } else if (mode == "refit" && args.size() > 1) {
    for (std::size_t i = 1; i < args.size(); ++i) readSamples(args[i]);
    fit(0.002);
  } else {
    std::fprintf(
        stderr,
        "usage: bench_render_cost [--min-ms=N] kinds | crafted | files PATH... | fit|measure [--samples=FILE] [PATH...] | refit FILE... | refusals PATH... | write-crafted DIR\n");
    return 2;
  }
  return 0;
}
