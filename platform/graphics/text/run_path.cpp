// SPDX-License-Identifier: MIT
// A laid-out run as path geometry: glyph outlines taken at the reference
// size and scaled by the run's em size, plus its underline and strikeout
// bars; and the run's ink extent under a transform.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "platform/graphics/text/reference_font.h"
#include "platform/graphics/text/run_drawing.h"

namespace platform::graphics::text {

namespace {

struct PathPtr {
  cairo_path_t* p = nullptr;
  explicit PathPtr(cairo_path_t* path) : p(path) {}
  ~PathPtr() {
    if (p != nullptr) cairo_path_destroy(p);
  }
  PathPtr(PathPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
  PathPtr(const PathPtr&) = delete;
  PathPtr& operator=(const PathPtr&) = delete;
  PathPtr& operator=(PathPtr&&) = delete;
};

// Appends outline (at the origin, reference size) to cr, scaled by k and
// moved to (x, y).
void appendScaled(cairo_t* cr, const cairo_path_t* outline, double k, double x, double y) {
  for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
    const cairo_path_data_t* d = &outline->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO: cairo_move_to(cr, x + d[1].point.x * k, y + d[1].point.y * k); break;
      case CAIRO_PATH_LINE_TO: cairo_line_to(cr, x + d[1].point.x * k, y + d[1].point.y * k); break;
      case CAIRO_PATH_CURVE_TO:
        cairo_curve_to(cr, x + d[1].point.x * k, y + d[1].point.y * k, x + d[2].point.x * k,
                       y + d[2].point.y * k, x + d[3].point.x * k, y + d[3].point.y * k);
        break;
      case CAIRO_PATH_CLOSE_PATH: cairo_close_path(cr); break;
    }
  }
}

// Outlines of one face's glyphs, each taken once per call.
class Outliner {
 public:
  explicit Outliner(cairo_font_face_t* face) : font_(createReferenceFont(face)) {
    if (font_.get() == nullptr) return;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    scratch_ = cairo_create(surface_);
    cairo_set_scaled_font(scratch_, font_.get());
  }
  ~Outliner() {
    if (scratch_ != nullptr) cairo_destroy(scratch_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }
  Outliner(const Outliner&) = delete;
  Outliner& operator=(const Outliner&) = delete;

  // Null when the face cannot be outlined.
  const cairo_path_t* outline(std::uint32_t index) {
    if (scratch_ == nullptr || cairo_status(scratch_) != CAIRO_STATUS_SUCCESS) return nullptr;
    auto it = paths_.find(index);
    if (it == paths_.end()) {
      cairo_new_path(scratch_);
      cairo_glyph_t glyph{index, 0, 0};
      cairo_glyph_path(scratch_, &glyph, 1);
      PathPtr path(cairo_copy_path(scratch_));
      if (path.p == nullptr || path.p->status != CAIRO_STATUS_SUCCESS) return nullptr;
      it = paths_.emplace(index, std::move(path)).first;
    }
    return it->second.p;
  }

 private:
  ScaledFontPtr font_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* scratch_ = nullptr;
  std::map<std::uint32_t, PathPtr> paths_;
};

bool finite(double v) { return std::isfinite(v); }

}  // namespace

void appendRunPath(cairo_t* cr, const Run& run) {
  if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
  try {
    const double k = run.emSize / kReferenceEm;
    if (finite(k) && k > 0) {
      for (std::size_t f = 0; f < run.faces.size(); ++f) {
        bool used = std::any_of(run.glyphs.begin(), run.glyphs.end(),
                                [f](const Glyph& g) { return g.face == f; });
        if (!used) continue;
        Outliner outliner(run.faces[f].get());
        for (const Glyph& g : run.glyphs) {
          if (g.face != f || !finite(g.x) || !finite(g.y)) continue;
          if (const cairo_path_t* outline = outliner.outline(g.index))
            appendScaled(cr, outline, k, g.x, g.y);
        }
      }
    }
    for (const GpRectF& bar : run.bars) {
      if (finite(bar.X) && finite(bar.Y) && finite(bar.Width) && finite(bar.Height))
        cairo_rectangle(cr, bar.X, bar.Y, bar.Width, bar.Height);
    }
  } catch (const std::bad_alloc&) {
    // Playback has no error path: a run that cannot be outlined draws less.
  }
}

GpRectF mappedInkBounds(const Run& run, const REAL m[6]) {
  auto map = [m](double x, double y, double& ox, double& oy) {
    ox = m[0] * x + m[2] * y + m[4];
    oy = m[1] * x + m[3] * y + m[5];
  };
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto add = [&](const GpRectF& r) {
    if (r.Width <= 0 && r.Height <= 0) return;
    const double xs[2] = {r.X, double{r.X} + r.Width};
    const double ys[2] = {r.Y, double{r.Y} + r.Height};
    for (double x : xs)
      for (double y : ys) {
        double px, py;
        map(x, y, px, py);
        if (!any) {
          x0 = x1 = px;
          y0 = y1 = py;
          any = true;
        } else {
          x0 = std::min(x0, px), x1 = std::max(x1, px);
          y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
      }
  };
  for (const Glyph& g : run.glyphs) add(g.ink);
  for (const GpRectF& bar : run.bars) add(bar);
  if (!any) {
    double px, py;
    map(run.ink.X, run.ink.Y, px, py);
    return GpRectF{static_cast<REAL>(px), static_cast<REAL>(py), 0, 0};
  }
  return GpRectF{static_cast<REAL>(x0), static_cast<REAL>(y0), static_cast<REAL>(x1 - x0),
                 static_cast<REAL>(y1 - y0)};
}

}  // namespace platform::graphics::text
