#include "platform/graphics/path_gradient_fan.h"

#include <algorithm>
#include <cmath>

namespace platform::graphics {

ARGB pathGradientSurroundAt(const BrushData& b, GpPointF q) {
  // The search costs a pass over the path for each boundary vertex: long
  // paths take their first colour all round.
  constexpr std::size_t kMaxSearchedPoints = 1024;
  if (b.surround.size() <= 1 || b.path.points.size() > kMaxSearchedPoints)
    return b.surround.empty() ? b.color : b.surround[0];
  std::size_t best = 0;
  double bestDist = INFINITY;
  for (std::size_t i = 0; i < b.path.points.size(); ++i) {
    double d = std::hypot(b.path.points[i].X - q.X, b.path.points[i].Y - q.Y);
    if (d < bestDist) bestDist = d, best = i;
  }
  return b.surround[std::min(best, b.surround.size() - 1)];
}

bool pathGradientIsSolid(const BrushData& b, ARGB& color) {
  for (ARGB c : b.surround)
    if (c != b.color) return false;
  color = b.color;
  return true;
}

std::vector<FanTriangle> pathGradientFan(const BrushData& b, double tolerance) {
  std::vector<FanTriangle> fan;
  for (const FlatFigure& f : flattenPath(b.path, Affine{}, tolerance)) {
    const std::size_t n = f.points.size();
    if (n < 2) continue;
    ARGB first = pathGradientSurroundAt(b, f.points[0]), colorA = first;
    for (std::size_t i = 0; i < n; ++i) {
      const GpPointF a = f.points[i], c = f.points[(i + 1) % n];
      const ARGB colorC = i + 1 < n ? pathGradientSurroundAt(b, c) : first;
      fan.push_back({a, c, colorA, colorC});
      colorA = colorC;
    }
  }
  return fan;
}

}  // namespace platform::graphics
