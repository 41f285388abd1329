// SPDX-License-Identifier: MIT
#include "platform/playback/render_budget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <variant>

#include "platform/graphics/affine.h"
#include "platform/graphics/image.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/overloaded.h"
#include "platform/graphics/record.h"

namespace platform::graphics {
namespace {

// Sums in double, so that no product of file-sized values can wrap; the
// total saturates when it is turned into a count.
class Estimate {
 public:
  Estimate(double width, double height) : width_(width), height_(height) {}

  void content(const MetafileContent& content, const Affine& base, int depth) {
    for (const Op& op : content.ops) this->op(op, base, depth);
  }

  std::uint64_t total() const {
    constexpr double most = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
    return !(total_ < most) ? std::numeric_limits<std::uint64_t>::max()
                            : static_cast<std::uint64_t>(total_);
  }

  void bitmap(double sourcePixels, double coveredArea) { total_ += sourcePixels + coveredArea; }
  double outputArea() const { return width_ * height_; }

 private:
  // The part of [lo, hi] inside [0, size].
  static double overlap(double lo, double hi, double size) {
    return std::max(0.0, std::min(hi, size) - std::max(lo, 0.0));
  }

  // Device area of the bounds of points under m, inside the output.
  template <typename Points>
  double boundsArea(const Points& points, const Affine& m) const {
    if (points.empty()) return 0;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const GpPointF& p : points) {
      double x, y;
      m.apply(p.X, p.Y, x, y);
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // A pixel's worth at least: a hairline shape still visits its row.
    return (overlap(x0, x1, width_) + 1) * (overlap(y0, y1, height_) + 1);
  }

  double rectArea(const GpRectF& r, const Affine& m) const {
    const GpPointF corners[] = {{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X, r.Y + r.Height},
                                {r.X + r.Width, r.Y + r.Height}};
    return boundsArea(std::span<const GpPointF>(corners), m);
  }

  // Rows spanned by each segment (inside the output) times the pen's
  // device width; dashed pens also pay for every dash along the length.
  double stroke(const StrokeOp& s, const Affine& m) const {
    const double width = std::max(1.0, s.pen->width * m.scale());
    const bool dashed = s.pen->dashStyle != DashStyleSolid;
    double cost = 0;
    const PathView path = s.path;
    const auto& points = path.points;
    for (std::size_t i = 1; i < points.size(); ++i) {
      if ((path.types[i] & kPointTypeMask) == kPointStart) continue;
      double ax, ay, bx, by;
      m.apply(points[i - 1].X, points[i - 1].Y, ax, ay);
      m.apply(points[i].X, points[i].Y, bx, by);
      cost += (overlap(std::min(ay, by) - width, std::max(ay, by) + width, height_) + 1) * width;
      if (dashed) cost += std::hypot(bx - ax, by - ay) / width;
    }
    return cost * kStrokeWeight;
  }

  double fill(const FillOp& f, const Affine& m) const {
    const double area = boundsArea(f.path.view().points, m);
    if (f.brush.kind != BrushKind::PathGradient) return area;
    const std::size_t points = f.brush.details().path.view().points.size();
    return area * static_cast<double>(std::max<std::size_t>(1, points));
  }

  double text(const TextOp& t, const Affine& m) const {
    const double em = std::max(1.0, t.run->emSize * m.scale());
    const double glyphs = static_cast<double>(t.run->glyphs.size());
    return glyphs * em * em + rectArea(t.run->ink, m);
  }

  void op(const Op& op, const Affine& base, int depth) {
    total_ += static_cast<double>(kWorkPerOperation);
    std::visit(Overloaded{
                   [&](const StrokeOp& s) { total_ += stroke(s, base.after(s.state->transform)); },
                   [&](const FillOp& f) { total_ += fill(f, base.after(f.state->transform)); },
                   [&](const TextOp& t) { total_ += text(t, base.after(t.state->transform)); },
                   [&](const ImageOp& i) { image(i, base.after(i.state->transform), depth); },
                   [&](const ClearOp&) { total_ += outputArea(); },
               },
               op);
  }

  void image(const ImageOp& i, const Affine& m, int depth) {
    if (i.src().Width == 0 || i.src().Height == 0) return;
    std::visit(Overloaded{
                   [&](const std::shared_ptr<const BitmapSnapshot>& b) {
                     bitmap(double(b->width) * b->height, rectArea(i.dest(), m));
                   },
                   [&](const std::shared_ptr<const MetafileContent>& inner) {
                     // As deep as playback goes, and no deeper.
                     if (depth >= kMaxPictureNesting) return;
                     content(*inner, m.after(rectToRect(i.src(), i.dest())), depth + 1);
                   },
               },
               i.source);
  }

  double width_, height_;
  double total_ = 0;
};

}  // namespace

std::uint64_t estimatePlaybackWork(GpImage* image, int width, int height) {
  if (image == nullptr || width <= 0 || height <= 0) return 0;
  Estimate estimate(width, height);
  const GpRectF dest{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)};
  if (GpBitmap* b = asBitmap(image)) {
    estimate.bitmap(double(b->width) * b->height, estimate.outputArea());
  } else if (GpMetafile* m = asMetafile(image)) {
    const GpRectF frame = m->content->frame();
    if (frame.Width == 0 || frame.Height == 0) return kWorkPerOperation;
    estimate.content(*m->content, rectToRect(frame, dest), 0);
  }
  return estimate.total() + kWorkPerOperation;
}

}  // namespace platform::graphics
