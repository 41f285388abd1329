// SPDX-License-Identifier: MIT
#include "platform/graphics/path_gradient_fan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace platform::graphics {
namespace {

// The path point nearest to a boundary point, the first of equals winning,
// found in a grid of about one path point per cell: a query looks at rings
// of cells around its own until no nearer point can lie further out.
class NearestPoint {
 public:
  // An index of points, or of none when only one colour is given.
  NearestPoint(std::span<const GpPointF> points, bool build) : points_(points) {
    x0_ = y0_ = std::numeric_limits<double>::infinity();
    if (!build) return;
    double x1 = -x0_, y1 = -y0_;
    for (const GpPointF& p : points) {
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
      x0_ = std::min<double>(x0_, p.X), x1 = std::max<double>(x1, p.X);
      y0_ = std::min<double>(y0_, p.Y), y1 = std::max<double>(y1, p.Y);
    }
    if (!(x1 >= x0_)) return;  // no finite point
    const double w = x1 - x0_, h = y1 - y0_;
    const double side = std::max(std::sqrt(w * h / static_cast<double>(points.size())),
                                 std::max(w, h) / kMaxCellsPerSide);
    cell_ = side > 0 ? side : 1;
    columns_ = static_cast<int>(w / cell_) + 1;
    rows_ = static_cast<int>(h / cell_) + 1;
    start_.assign(std::size_t(columns_) * rows_ + 1, 0);
    for (const GpPointF& p : points)
      if (std::isfinite(p.X) && std::isfinite(p.Y)) ++start_[cellOf(p) + 1];
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    order_.resize(start_.back());
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::uint32_t i = 0; i < points.size(); ++i) {
      const GpPointF& p = points[i];
      if (std::isfinite(p.X) && std::isfinite(p.Y)) order_[fill[cellOf(p)]++] = i;
    }
  }

  std::size_t nearest(GpPointF q) const {
    if (order_.empty() || !std::isfinite(q.X) || !std::isfinite(q.Y)) return 0;
    // Clamped as doubles: a far query would overflow an int.
    const int cx =
        static_cast<int>(std::clamp(std::floor((q.X - x0_) / cell_), 0.0, columns_ - 1.0));
    const int cy = static_cast<int>(std::clamp(std::floor((q.Y - y0_) / cell_), 0.0, rows_ - 1.0));
    double best = std::numeric_limits<double>::infinity();
    std::uint32_t bestIndex = 0;
    // No grid point lies nearer than how far outside the grid the query is.
    const double outside = std::max(
        {x0_ - q.X, q.X - (x0_ + columns_ * cell_), y0_ - q.Y, q.Y - (y0_ + rows_ * cell_), 0.0});
    for (int ring = 0;; ++ring) {
      // Every point of a later ring is at least this far away.
      const double reach = std::max(outside, (ring - 1) * cell_);
      if (ring > 0 && reach > 0 && reach * reach > best) break;
      if (ring > std::max(columns_, rows_)) break;
      for (int y = cy - ring; y <= cy + ring; ++y) {
        if (y < 0 || y >= rows_) continue;
        const bool edgeRow = y == cy - ring || y == cy + ring;
        for (int x = cx - ring; x <= cx + ring; x += edgeRow ? 1 : 2 * ring) {
          if (x >= 0 && x < columns_) visit(std::size_t(y) * columns_ + x, q, best, bestIndex);
          if (ring == 0) break;
        }
      }
    }
    return bestIndex;
  }

 private:
  static constexpr double kMaxCellsPerSide = 1024;

  std::size_t cellOf(GpPointF p) const {
    const int x = std::min(static_cast<int>((p.X - x0_) / cell_), columns_ - 1);
    const int y = std::min(static_cast<int>((p.Y - y0_) / cell_), rows_ - 1);
    return std::size_t(y) * columns_ + x;
  }

  void visit(std::size_t cell, GpPointF q, double& best, std::uint32_t& bestIndex) const {
    for (std::uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
      const std::uint32_t i = order_[k];
      const double dx = points_[i].X - q.X, dy = points_[i].Y - q.Y;
      const double d = dx * dx + dy * dy;
      if (d < best || (d == best && i < bestIndex)) best = d, bestIndex = i;
    }
  }

  std::span<const GpPointF> points_;
  double x0_, y0_, cell_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<std::uint32_t> start_;  // points of cell c: order_[start_[c] .. start_[c+1])
  std::vector<std::uint32_t> order_;
};

}  // namespace

bool pathGradientIsSolid(const BrushData& b, ARGB& color) {
  for (ARGB c : b.details().surround)
    if (c != b.color) return false;
  color = b.color;
  return true;
}

std::vector<FanTriangle> pathGradientFan(const BrushData& b, double tolerance) {
  const BrushDetails& d = b.details();
  std::vector<FanTriangle> fan;
  const bool oneColour = d.surround.size() <= 1;
  const ARGB only = d.surround.empty() ? b.color : d.surround[0];
  const NearestPoint search(d.path.view().points, !oneColour);
  auto surroundAt = [&](GpPointF q) {
    if (oneColour) return only;
    return d.surround[std::min(search.nearest(q), d.surround.size() - 1)];
  };
  for (const FlatFigure& f : flattenPath(d.path, Affine{}, tolerance)) {
    const std::size_t n = f.points.size();
    if (n < 2) continue;
    const ARGB first = surroundAt(f.points[0]);
    ARGB colorA = first;
    for (std::size_t i = 0; i < n; ++i) {
      const GpPointF a = f.points[i], c = f.points[(i + 1) % n];
      const ARGB colorC = i + 1 < n ? surroundAt(c) : first;
      fan.push_back({a, c, colorA, colorC});
      colorA = colorC;
    }
  }
  return fan;
}

}  // namespace platform::graphics
