// SPDX-License-Identifier: MIT
// The rasterisers compared on real pictures: cairo (playback as it is), Anti-
// Grain Geometry and our sparse scanline rasteriser (platform/raster), each
// drawing the same solid fills and strokes of the 20 largest vector
// pictures of the folders given, at their own size and as 256 px
// thumbnails. Prints the time per kind of operation and how far each
// candidate's pixels lie from cairo's (premultiplied ARGB, per channel).
//   bench_rasteriser_compare [--rounds N] [--write FOLDER] FOLDER...
// (--write puts each candidate's pictures there as PNG.)
#include <dirent.h>
#include <sys/stat.h>

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "filter/boundary/requests.h"
#include "host/lib/picture_decoder.h"
#include "platform/graphics/image.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/path_segments.h"
#include "platform/graphics/record.h"
#include "platform/graphics/stroke.h"
#include "platform/playback/playback.h"
#include "platform/raster/blend.h"
#include "platform/raster/coverage.h"
#include "platform/raster/outline.h"
#include "tests/support/wpg_builder.h"

namespace {

using namespace platform::graphics;
namespace raster = platform::raster;
using Clock = std::chrono::steady_clock;

struct Loaded {
  explicit Loaded(const wpgtest::Bytes& bytes) : host(bytes) {
    host.setDecoder(&decoder);
    decoder.startLoad();
    if (LoadImageData("", host.context()) != glib::RCOK || host.layerCount() == 0) return;
    layer = host.layer(0);
  }
  GpMetafile* metafile() const {
    return layer != nullptr ? asMetafile(layer->raster.image->native()) : nullptr;
  }
  host::PictureDecoder decoder;
  wpgtest::HostFixture host;
  glib::LayerRecord* layer = nullptr;
};

bool isSolidFill(const Op& op) {
  const auto* f = std::get_if<FillOp>(&op);
  return f != nullptr && f->brush.kind == BrushKind::Solid && f->state->antialias;
}
bool isStroke(const Op& op) {
  const auto* s = std::get_if<StrokeOp>(&op);
  return s != nullptr && s->state->antialias;
}

// The operations of one kind, as a picture of the whole one's frame.
struct Part {
  GpMetafile metafile;
  std::size_t ops = 0;
};
std::unique_ptr<Part> partOf(const GpMetafile& whole, bool (*keep)(const Op&)) {
  auto part = std::make_unique<Part>();
  part->metafile.content = std::make_shared<MetafileContent>(*whole.content);
  std::erase_if(part->metafile.content->ops, [keep](const Op& op) { return !keep(op); });
  part->ops = part->metafile.content->ops.size();
  return part;
}

using Pixels = std::vector<std::uint32_t>;

void cairoDraw(Part& part, Pixels& px, int w, int h) {
  renderInto(&part.metafile, px.data(), w, h, std::size_t(w) * 4, 0, Alpha::Premultiplied);
}

Affine deviceOf(const MetafileContent& c, const RenderState& state, int w, int h) {
  const Affine base = rectToRect(c.frame(), GpRectF{0, 0, REAL(w), REAL(h)});
  return base.after(state.transform);
}

void ownDraw(Part& part, Pixels& px, int w, int h) {
  std::fill(px.begin(), px.end(), 0u);
  const MetafileContent& c = *part.metafile.content;
  raster::Coverage coverage;
  for (const Op& op : c.ops) {
    coverage.reset({0, 0, w, h});
    std::uint32_t color;
    raster::FillRule rule = raster::FillRule::NonZero;
    if (const auto* f = std::get_if<FillOp>(&op)) {
      raster::addFill(coverage, f->path, deviceOf(c, *f->state, w, h));
      color = f->brush.color;
      if (f->path.view().fillMode != FillModeWinding) rule = raster::FillRule::EvenOdd;
    } else if (const auto* s = std::get_if<StrokeOp>(&op)) {
      raster::addStroke(coverage, s->path, *s->pen, deviceOf(c, *s->state, w, h));
      color = s->pen->color;
    } else {
      continue;
    }
    raster::SolidOver over(reinterpret_cast<unsigned char*>(px.data()), std::size_t(w) * 4, color);
    coverage.sweep(rule, over);
  }
}

// ---- Anti-Grain Geometry -------------------------------------------------------

void aggPath(agg::path_storage& out, PathView path) {
  struct Segments {
    agg::path_storage& out;
    void moveTo(double x, double y) { out.move_to(x, y); }
    void lineTo(double x, double y) { out.line_to(x, y); }
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
      out.curve4(x1, y1, x2, y2, x3, y3);
    }
    void close() { out.close_polygon(); }
  } segments{out};
  walkPath(path, Affine{}, segments);
}

agg::trans_affine aggAffine(const Affine& t) {
  return agg::trans_affine(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
}

template <class Source>
void aggStrokeThrough(Source& source, const PenData& pen, const StrokeMetrics& m, double scale,
                      agg::trans_affine& mtx, agg::rasterizer_scanline_aa<>& ras) {
  agg::conv_stroke<Source> stroke(source);
  stroke.width(m.width);
  stroke.approximation_scale(scale);
  switch (figureCap(pen, true)) {
    case LineCapSquare: stroke.line_cap(agg::square_cap); break;
    case LineCapRound: stroke.line_cap(agg::round_cap); break;
    default: stroke.line_cap(agg::butt_cap); break;
  }
  switch (pen.join) {
    case LineJoinBevel: stroke.line_join(agg::bevel_join); break;
    case LineJoinRound: stroke.line_join(agg::round_join); break;
    default:
      stroke.line_join(agg::miter_join_revert);
      stroke.miter_limit(pen.miterLimit);
      break;
  }
  agg::conv_transform<agg::conv_stroke<Source>> device(stroke, mtx);
  ras.add_path(device);
}

void aggDraw(Part& part, Pixels& px, int w, int h) {
  std::fill(px.begin(), px.end(), 0u);
  agg::rendering_buffer buffer(reinterpret_cast<agg::int8u*>(px.data()), w, h, w * 4);
  agg::pixfmt_bgra32_pre pixf(buffer);
  agg::renderer_base<agg::pixfmt_bgra32_pre> base(pixf);
  agg::rasterizer_scanline_aa<> ras;
  agg::scanline_u8 sl;
  const MetafileContent& c = *part.metafile.content;
  for (const Op& op : c.ops) {
    ras.reset();
    agg::path_storage path;
    std::uint32_t color;
    if (const auto* f = std::get_if<FillOp>(&op)) {
      const Affine t = deviceOf(c, *f->state, w, h);
      aggPath(path, f->path);
      agg::trans_affine mtx = aggAffine(t);
      agg::conv_transform<agg::path_storage> device(path, mtx);
      agg::conv_curve<agg::conv_transform<agg::path_storage>> curves(device);
      ras.filling_rule(f->path.view().fillMode == FillModeWinding ? agg::fill_non_zero
                                                                  : agg::fill_even_odd);
      ras.add_path(curves);
      color = f->brush.color;
    } else if (const auto* s = std::get_if<StrokeOp>(&op)) {
      const Affine t = deviceOf(c, *s->state, w, h);
      const StrokeMetrics m = strokeMetrics(*s->pen, t.scale());
      aggPath(path, s->path);
      agg::trans_affine mtx = aggAffine(t);
      agg::conv_curve<agg::path_storage> curves(path);
      curves.approximation_scale(t.maxScale());
      ras.filling_rule(agg::fill_non_zero);
      if (m.dashes.empty()) {
        aggStrokeThrough(curves, *s->pen, m, t.maxScale(), mtx, ras);
      } else {
        agg::conv_dash<agg::conv_curve<agg::path_storage>> dash(curves);
        for (std::size_t k = 0; k + 1 < m.dashes.size(); k += 2)
          dash.add_dash(m.dashes[k], m.dashes[k + 1]);
        aggStrokeThrough(dash, *s->pen, m, t.maxScale(), mtx, ras);
      }
      color = s->pen->color;
    } else {
      continue;
    }
    const unsigned a = color >> 24;
    agg::rgba8 rgba(color >> 16 & 0xff, color >> 8 & 0xff, color & 0xff, a);
    rgba.premultiply();
    agg::render_scanlines_aa_solid(ras, sl, base, rgba);
  }
}

// ---- measuring -----------------------------------------------------------------

using Draw = void (*)(Part&, Pixels&, int, int);
struct Candidate {
  const char* name;
  Draw draw;
};
const Candidate kCandidates[] = {{"cairo", cairoDraw}, {"agg", aggDraw}, {"ours", ownDraw}};
constexpr int kCount = 3;

struct Quality {
  int maxDiff = 0;
  double meanDiff = 0;
  long beyond = 0;  // pixels with a channel more than 32/255 apart
};

Quality compare(const Pixels& a, const Pixels& b) {
  Quality q;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = std::abs(int(a[i] >> shift & 0xff) - int(b[i] >> shift & 0xff));
      sum += d, worst = std::max(worst, d);
    }
    q.maxDiff = std::max(q.maxDiff, worst);
    q.beyond += worst > 32;
  }
  q.meanDiff = a.empty() ? 0 : sum / (4.0 * a.size());
  return q;
}

// Seconds per draw: the least over rounds of the mean of repeats.
struct Timing {
  double seconds[kCount] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  Quality quality[kCount];
};

// Where --write puts each candidate's picture (empty: nowhere).
std::string writeTo;

void writePng(const Pixels& px, int w, int h, const std::string& name) {
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(px.data())), CAIRO_FORMAT_ARGB32,
      w, h, w * 4);
  cairo_surface_write_to_png(s, (writeTo + "/" + name + ".png").c_str());
  cairo_surface_destroy(s);
}

Timing measure(Part& part, int w, int h, int rounds, const std::string& name) {
  Timing t;
  Pixels reference(std::size_t(w) * h), px(std::size_t(w) * h);
  cairoDraw(part, reference, w, h);
  if (!writeTo.empty()) writePng(reference, w, h, name + "-cairo");
  for (int k = 1; k < kCount; ++k) {
    kCandidates[k].draw(part, px, w, h);
    t.quality[k] = compare(reference, px);
    if (!writeTo.empty()) writePng(px, w, h, name + "-" + kCandidates[k].name);
  }
  // Repeats to about 20 ms a measurement, from cairo's time.
  auto start = Clock::now();
  cairoDraw(part, px, w, h);
  const double once = std::chrono::duration<double>(Clock::now() - start).count();
  const int repeats = std::clamp(static_cast<int>(0.02 / std::max(once, 1e-6)), 1, 1000);
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < kCount; ++k) {
      start = Clock::now();
      for (int i = 0; i < repeats; ++i) kCandidates[k].draw(part, px, w, h);
      const double s = std::chrono::duration<double>(Clock::now() - start).count() / repeats;
      t.seconds[k] = std::min(t.seconds[k], s);
    }
  return t;
}

void walk(const std::string& path, std::vector<std::string>& files) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() > 4 && lower.ends_with(".wpg")) files.push_back(path);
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

wpgtest::Bytes readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return wpgtest::Bytes(std::istreambuf_iterator<char>(in), {});
}

bool hasBitmaps(const MetafileContent& c) {
  for (const Op& op : c.ops)
    if (const auto* i = std::get_if<ImageOp>(&op))
      if (std::holds_alternative<std::shared_ptr<const BitmapSnapshot>>(i->source)) return true;
  return false;
}

struct Sum {
  double seconds[kCount] = {0, 0, 0};
  Quality worst[kCount];
  void add(const Timing& t) {
    for (int k = 0; k < kCount; ++k) {
      seconds[k] += t.seconds[k];
      worst[k].maxDiff = std::max(worst[k].maxDiff, t.quality[k].maxDiff);
      worst[k].meanDiff = std::max(worst[k].meanDiff, t.quality[k].meanDiff);
      worst[k].beyond += t.quality[k].beyond;
    }
  }
};

void printRow(const char* name, const char* kind, int w, int h, std::size_t ops, const Timing& t) {
  std::printf("%-28.28s %-7s %5dx%-5d %6zu", name, kind, w, h, ops);
  for (int k = 0; k < kCount; ++k) std::printf(" %8.3f", t.seconds[k] * 1e3);
  for (int k = 1; k < kCount; ++k)
    std::printf(" | %5.2fx %3d %5.2f %6ld", t.seconds[0] / t.seconds[k], t.quality[k].maxDiff,
                t.quality[k].meanDiff, t.quality[k].beyond);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
      writeTo = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
      continue;
    }
    walk(argv[i], files);
  }
  struct Picture {
    std::string path;
    std::size_t size;
  };
  std::vector<Picture> vector;
  for (const std::string& f : files) {
    struct stat st {};
    stat(f.c_str(), &st);
    vector.push_back({f, static_cast<std::size_t>(st.st_size)});
  }
  std::sort(vector.begin(), vector.end(),
            [](const Picture& a, const Picture& b) { return a.size > b.size; });
  std::printf(
      "times in ms per draw (least of %d rounds); per candidate against cairo: speed-up, "
      "max and mean difference per channel, pixels > 32/255 apart\n",
      rounds);
  std::printf("%-28s %-7s %11s %6s %8s %8s %8s | %-26s | %-26s\n", "picture", "kind", "size", "ops",
              "cairo", "agg", "ours", "agg", "ours");
  Sum sums[2][2];  // [own size, thumbnail][fills, strokes]
  int taken = 0;
  std::vector<std::pair<std::string, std::size_t>> seen;
  for (const Picture& p : vector) {
    if (taken == 20) break;
    // The same picture in two folders counts once.
    const std::pair<std::string, std::size_t> key{p.path.substr(p.path.find_last_of('/') + 1),
                                                  p.size};
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    Loaded picture(readAll(p.path));
    GpMetafile* m = picture.metafile();
    if (m == nullptr || hasBitmaps(*m->content)) continue;
    ++taken;
    const std::string name = p.path.substr(p.path.find_last_of('/') + 1);
    const int ownW = picture.layer->raster.width, ownH = picture.layer->raster.height;
    for (int size = 0; size < 2; ++size) {
      int w = ownW, h = ownH;
      if (size == 1) {
        const double f = 256.0 / std::max(ownW, ownH);
        w = std::max(1, static_cast<int>(std::lround(ownW * f)));
        h = std::max(1, static_cast<int>(std::lround(ownH * f)));
      }
      for (int kind = 0; kind < 2; ++kind) {
        auto part = partOf(*m, kind == 0 ? isSolidFill : isStroke);
        if (part->ops == 0) continue;
        const Timing t =
            measure(*part, w, h, rounds,
                    name + (size == 0 ? "-own" : "-256") + (kind == 0 ? "-fills" : "-strokes"));
        sums[size][kind].add(t);
        printRow(name.c_str(), kind == 0 ? "fills" : "strokes", w, h, part->ops, t);
      }
    }
  }
  std::printf("\ntotals over %d pictures (ms; speed-up; worst max, worst mean, pixels > 32)\n",
              taken);
  for (int size = 0; size < 2; ++size)
    for (int kind = 0; kind < 2; ++kind) {
      const Sum& s = sums[size][kind];
      std::printf("%-10s %-8s cairo %8.2f", size == 0 ? "own size" : "256 px",
                  kind == 0 ? "fills" : "strokes", s.seconds[0] * 1e3);
      for (int k = 1; k < kCount; ++k)
        std::printf(" | %s %8.2f %5.2fx %3d %5.2f %7ld", kCandidates[k].name, s.seconds[k] * 1e3,
                    s.seconds[0] / s.seconds[k], s.worst[k].maxDiff, s.worst[k].meanDiff,
                    s.worst[k].beyond);
      std::printf("\n");
    }
  return 0;
}
