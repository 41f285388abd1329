// SPDX-License-Identifier: MIT
#include "platform/playback/render_budget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <variant>

#include "platform/graphics/affine.h"
#include "platform/graphics/image.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/overloaded.h"
#include "platform/graphics/record.h"
#include "platform/graphics/stroke.h"
#include "platform/playback/playback.h"

namespace platform::graphics {
namespace {

// The part of [lo, hi] inside [0, size].
double overlap(double lo, double hi, double size) {
  return std::max(0.0, std::min(hi, size) - std::max(lo, 0.0));
}

// How many pairs of edges of one shape cross, estimated from how much edge
// length each cell of a grid over the shape holds: lines of lengths a and b
// thrown at random into a cell of area A cross with probability about
// 2ab / (pi A). A shape's own smooth outline adds little; a scribble of
// random points adds about n^2 / 10, which is what cairo's rasteriser pays
// for.
class CrossingGrid {
 public:
  // A grid over (x0, y0)-(x1, y1), device pixels.
  void cover(double x0, double y0, double x1, double y1) {
    x0_ = x0, y0_ = y0;
    cellW_ = std::max(1.0, (x1 - x0) / kCells);
    cellH_ = std::max(1.0, (y1 - y0) / kCells);
    clear();
  }
  void add(double ax, double ay, double bx, double by) {
    const double length = std::hypot(bx - ax, by - ay);
    if (!(length > 0)) return;
    const int parts =
        static_cast<int>(std::min(64.0, std::ceil(length / std::min(cellW_, cellH_)) + 1));
    const double part = length / parts;
    for (int k = 0; k < parts; ++k) {
      const double t = (k + 0.5) / parts;
      const double cx = (ax + (bx - ax) * t - x0_) / cellW_,
                   cy = (ay + (by - ay) * t - y0_) / cellH_;
      if (!(cx >= 0 && cy >= 0 && cx < kCells && cy < kCells)) continue;
      Cell& c = cells_[static_cast<int>(cy) * kCells + static_cast<int>(cx)];
      c.length += part;
      c.squares += part * part;
      used_ = true;
    }
  }
  // The crossings added since the last call, which starts afresh.
  double take() {
    if (!used_) return 0;
    double sum = 0;
    for (const Cell& c : cells_) sum += c.length * c.length - c.squares;
    clear();
    return std::max(0.0, sum) / (M_PI * cellW_ * cellH_);
  }

 private:
  static constexpr int kCells = 16;
  struct Cell {
    double length = 0, squares = 0;
  };
  void clear() {
    cells_.fill(Cell{});
    used_ = false;
  }
  std::array<Cell, kCells * kCells> cells_{};
  double x0_ = 0, y0_ = 0, cellW_ = 1, cellH_ = 1;
  bool used_ = false;
};

// The source pixels a box filter reads to draw source pixels into covered
// ones: each covered pixel reads a square of the scale's side, plus one.
double filterTaps(double source, double covered) {
  if (!(covered > 0)) return 0;
  const double side = std::sqrt(source / covered) + 1;
  return covered * side * side;
}

// The segments cairo flattens a curve into, from the device length of its
// control polygon (at its tolerance of a tenth of a pixel).
double curveSegments(double controlLength) { return std::max(1.0, std::sqrt(controlLength * 2.5)); }

class Estimate {
 public:
  Estimate(double width, double height) : width_(width), height_(height) {}

  void content(const MetafileContent& content, const Affine& base, int depth) {
    for (const Op& op : content.ops) this->op(op, base, depth);
  }

  WorkTally& tally() { return tally_; }
  double outputArea() const { return width_ * height_; }

 private:
  // Device bounds of points under m, unclipped.
  template <typename Points>
  static bool deviceBounds(const Points& points, const Affine& m, double& x0, double& y0,
                           double& x1, double& y1) {
    x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const GpPointF& p : points) {
      double x, y;
      m.apply(p.X, p.Y, x, y);
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return x0 <= x1 && y0 <= y1;
  }

  // Device area of the bounds of points under m, inside the output; a
  // pixel's worth at least, as a hairline shape still visits its row.
  template <typename Points>
  double boundsArea(const Points& points, const Affine& m) const {
    double x0, y0, x1, y1;
    if (!deviceBounds(points, m, x0, y0, x1, y1)) return 0;
    return (overlap(x0, x1, width_) + 1) * (overlap(y0, y1, height_) + 1);
  }

  double rectArea(const GpRectF& r, const Affine& m) const {
    const GpPointF corners[] = {
        {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X, r.Y + r.Height}, {r.X + r.Width, r.Y + r.Height}};
    return boundsArea(std::span<const GpPointF>(corners), m);
  }

  void coverGrid(const PathView& path, const Affine& m, double margin) {
    double x0, y0, x1, y1;
    if (!deviceBounds(path.points, m, x0, y0, x1, y1)) return;
    grid_.cover(std::max(x0 - margin, 0.0), std::max(y0 - margin, 0.0),
                std::min(x1 + margin, width_), std::min(y1 + margin, height_));
  }

  // A stroke costs the rows its outline crosses (both sides of every
  // segment, each join as far as it turns, and the ends) and the pixels
  // under the pen, clipped to the raster; a segment (curves flattened) and
  // each dash besides. The crossings are counted within each piece
  // playback strokes at once, and a piece's pixels are at most its bounds'.
  void stroke(const StrokeOp& s, const Affine& m) {
    const double scale = m.scale();
    const double width = std::clamp(s.pen->width * scale, 1.0, double(1 << 20));
    const double half = width / 2;
    const double endRows = std::min(width, height_);
    double dashPeriod = 0;
    for (const double d : penDashPattern(*s.pen)) dashPeriod += d * width;
    if (dashPeriod < 2) dashPeriod = 0;  // drawn solid
    const PathView path = s.path;
    const auto& points = path.points;
    coverGrid(path, m, half);
    double pieceArea = 0, px0 = HUGE_VAL, py0 = HUGE_VAL, px1 = -HUGE_VAL, py1 = -HUGE_VAL;
    std::size_t inPiece = 0;
    const auto endPiece = [&] {
      const double bounds = overlap(px0, px1, width_) * overlap(py0, py1, height_);
      tally_.strokeArea += std::min(pieceArea, bounds);
      tally_.strokeCrossings += grid_.take();
      pieceArea = 0, inPiece = 0;
      px0 = py0 = HUGE_VAL, px1 = py1 = -HUGE_VAL;
    };
    double ax = 0, ay = 0, ux = 0, uy = 0;  // the last point and direction
    bool turning = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      double bx, by;
      m.apply(points[i].X, points[i].Y, bx, by);
      const std::uint8_t type = path.types[i] & kPointTypeMask;
      if (type == kPointStart) {
        tally_.strokeEdgeRows += 2 * endRows;
        turning = false;
      } else {
        if (inPiece == kStrokePieceElements) endPiece();
        ++inPiece;
        const double rows = overlap(std::min(ay, by), std::max(ay, by), height_);
        const double columns = overlap(std::min(ax, bx) - half, std::max(ax, bx) + half, width_);
        const double length = std::hypot(bx - ax, by - ay);
        tally_.strokeElements += type == kPointBezier ? curveSegments(length) : 1;
        tally_.strokeEdgeRows += 2 * rows;
        if (length > 0) {
          const double vx = (bx - ax) / length, vy = (by - ay) / length;
          if (turning) tally_.strokeEdgeRows += endRows * std::fabs(ux * vy - uy * vx);
          ux = vx, uy = vy, turning = true;
        }
        pieceArea += std::min((rows + width) * columns, (length + width) * width);
        if (dashPeriod > 0) tally_.dashes += length / dashPeriod;
        if (rows + width > 0 && columns > 0) grid_.add(ax, ay, bx, by);
        px0 = std::min({px0, ax - half, bx - half}), px1 = std::max({px1, ax + half, bx + half});
        py0 = std::min({py0, ay - half, by - half}), py1 = std::max({py1, ay + half, by + half});
      }
      ax = bx, ay = by;
    }
    endPiece();
    // Caps drawn as shapes go through a group of the stroke's bounds.
    if (points.size() <= kStrokePieceElements + 1 && penNeedsOwnCaps(*s.pen)) {
      double x0, y0, x1, y1;
      if (deviceBounds(points, m, x0, y0, x1, y1))
        tally_.strokeArea +=
            overlap(x0 - width, x1 + width, width_) * overlap(y0 - width, y1 + width, height_);
    }
  }

  // A fill costs the pixels of its bounds; its edges beyond the two of a
  // convex outline cost the rows they cross, and their crossings.
  void fill(const FillOp& f, const Affine& m) {
    const PathView path = f.path.view();
    if (f.brush.kind == BrushKind::PathGradient) {
      double x0, y0, x1, y1;
      if (!deviceBounds(path.points, m, x0, y0, x1, y1)) return;
      const std::size_t points = f.brush.details().path.view().points.size();
      const double rows = overlap(y0, y1, height_) + 1;
      tally_.gradientArea += (overlap(x0, x1, width_) + 1) * rows;
      tally_.gradientPointRows += static_cast<double>(std::max<std::size_t>(1, points)) * rows;
      return;
    }
    (f.brush.kind == BrushKind::Solid ? tally_.fillArea : tally_.patternArea) +=
        boundsArea(path.points, m);
    double x0, y0, x1, y1;
    if (!deviceBounds(path.points, m, x0, y0, x1, y1)) return;
    const bool many = path.points.size() > 8;
    if (many) coverGrid(path, m, 0);
    double edgeRows = 0, edges = 0;
    const auto edge = [&](double ax, double ay, double bx, double by, bool curve) {
      edgeRows += overlap(std::min(ay, by), std::max(ay, by), height_);
      edges += curve ? curveSegments(std::hypot(bx - ax, by - ay)) : 1;
      if (many) grid_.add(ax, ay, bx, by);
    };
    double sx = 0, sy = 0, ax = 0, ay = 0;
    for (std::size_t i = 0; i < path.points.size(); ++i) {
      double bx, by;
      m.apply(path.points[i].X, path.points[i].Y, bx, by);
      const std::uint8_t type = path.types[i] & kPointTypeMask;
      if (type == kPointStart) {
        if (i > 0) edge(ax, ay, sx, sy, false);
        sx = bx, sy = by;
      } else {
        edge(ax, ay, bx, by, type == kPointBezier);
      }
      ax = bx, ay = by;
    }
    if (!path.points.empty()) edge(ax, ay, sx, sy, false);
    tally_.fillEdges += std::max(0.0, edges - 8);
    tally_.fillEdgeRows += std::max(0.0, edgeRows - 2 * overlap(y0, y1, height_));
    if (many) tally_.crossings += grid_.take();
  }

  void text(const TextOp& t, const Affine& m) {
    const double em = std::max(1.0, t.run->emSize * m.scale());
    const double glyphs = static_cast<double>(t.run->glyphs.size());
    tally_.glyphs += glyphs;
    tally_.glyphArea += glyphs * std::min(em * em, outputArea());
    (t.brush.kind == BrushKind::Solid ? tally_.fillArea : tally_.patternArea) +=
        rectArea(t.run->ink, m);
  }

  void op(const Op& op, const Affine& base, int depth) {
    tally_.operations += 1;
    std::visit(Overloaded{
                   [&](const StrokeOp& s) { stroke(s, base.after(s.state->transform)); },
                   [&](const FillOp& f) { fill(f, base.after(f.state->transform)); },
                   [&](const TextOp& t) { text(t, base.after(t.state->transform)); },
                   [&](const ImageOp& i) { image(i, base.after(i.state->transform), depth); },
                   [&](const ClearOp&) { tally_.fillArea += outputArea(); },
               },
               op);
  }

  void image(const ImageOp& i, const Affine& m, int depth) {
    if (i.src().Width == 0 || i.src().Height == 0) return;
    std::visit(Overloaded{
                   [&](const std::shared_ptr<const BitmapSnapshot>& b) {
                     // Drawn smaller, each covered pixel reads the source
                     // pixels under it and their neighbours (measured:
                     // about 4.5 ns each); drawn larger, it samples four.
                     const double source = double(b->width) * b->height;
                     const double covered = rectArea(i.dest(), m);
                     if (covered < source) tally_.bitmapSource += filterTaps(source, covered);
                     tally_.bitmapArea += covered;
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
  WorkTally tally_;
  CrossingGrid grid_;
};

}  // namespace

WorkTally tallyPlaybackWork(GpImage* image, int width, int height) {
  if (image == nullptr || width <= 0 || height <= 0) return {};
  Estimate estimate(width, height);
  const GpRectF dest{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)};
  if (GpBitmap* b = asBitmap(image)) {
    const double source = double(b->width) * b->height;
    if (estimate.outputArea() < source)
      estimate.tally().bitmapSource += filterTaps(source, estimate.outputArea());
    estimate.tally().bitmapArea += estimate.outputArea();
  } else if (GpMetafile* m = asMetafile(image)) {
    const GpRectF frame = m->content->frame();
    if (frame.Width != 0 && frame.Height != 0)
      estimate.content(*m->content, rectToRect(frame, dest), 0);
  }
  return estimate.tally();
}

double weighWork(const WorkTally& t, const WorkCoefficients& c) {
  return t.operations * c.operation + t.fillArea * c.fillArea + t.patternArea * c.patternArea +
         t.fillEdges * c.fillEdge + t.fillEdgeRows * c.fillEdgeRow + t.crossings * c.crossing +
         t.strokeCrossings * c.strokeCrossing + t.strokeArea * c.strokeArea +
         t.strokeEdgeRows * c.strokeEdgeRow + t.strokeElements * c.strokeElement +
         t.dashes * c.dash + t.gradientArea * c.gradientArea +
         t.gradientPointRows * c.gradientPointRow + t.glyphs * c.glyph + t.glyphArea * c.glyphArea +
         t.bitmapSource * c.bitmapSource + t.bitmapArea * c.bitmapArea;
}

std::uint64_t estimatePlaybackWork(GpImage* image, int width, int height) {
  if (image == nullptr || width <= 0 || height <= 0) return 0;
  // Sums in double, so that no product of file-sized values can wrap.
  const double total = weighWork(tallyPlaybackWork(image, width, height)) + kWorkPerOperation;
  constexpr double most = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
  return !(total < most) ? std::numeric_limits<std::uint64_t>::max()
                         : static_cast<std::uint64_t>(total);
}

}  // namespace platform::graphics
