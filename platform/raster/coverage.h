// SPDX-License-Identifier: MIT
// A sparse scanline rasteriser with exact-area coverage: each edge leaves
// the signed height it crosses (cover) and the part of it left of the edge
// (area) in every pixel it passes, and a sweep of each row turns the running
// sum into coverage for the pixels with cells and the spans between them.
// Work follows the edges' length and the spans drawn, not the box they lie
// in. Overlapping parts of one shape sum their winding before the fill rule
// folds it, so where two edges of one shape share a pixel with partial
// coverage, the nonzero rule can over-cover that pixel (what every
// area-accumulating rasteriser does).
#pragma once

#include <cstdint>
#include <vector>

namespace platform::raster {

enum class FillRule { NonZero, EvenOdd };

// Device pixels [x0, x1) x [y0, y1); shapes are clipped to it.
struct ClipBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

class Coverage {
 public:
  // Starts a new shape clipped to clip.
  void reset(const ClipBox& clip);
  // One edge of the shape in device pixels; edges of closed outlines in any
  // order. Non-finite edges are left out.
  void line(double x0, double y0, double x1, double y1);
  bool empty() const { return cells_.empty(); }
  std::size_t cells() const { return cells_.size(); }

  // Calls span(y, x, length, alpha) for every run of equal, non-zero
  // coverage (alpha 1..255), rows top first, left to right. Leaves the shape
  // empty.
  template <class Span>
  void sweep(FillRule rule, Span&& span);

 private:
  struct Cell {
    std::int32_t x, y;
    float cover, area;
  };
  void cellLine(double x0, double y0, double x1, double y1);
  void rowPiece(int row, double xa, double ya, double xb, double yb, float sign);
  void add(int x, int y, float cover, float area);
  void sortCells();
  void compact();
  static int alphaOf(float accumulated, FillRule rule);

  ClipBox clip_;
  std::vector<Cell> cells_;
  std::vector<Cell> sorted_;
  std::vector<std::uint32_t> rowStarts_, rowFill_;
  int minY_ = 0, maxY_ = -1;
  // Cells kept before those of one pixel are merged: a shape of many
  // crossing edges holds at most one cell per pixel of its box.
  std::size_t compactAt_ = kCompactCells;
  static constexpr std::size_t kCompactCells = std::size_t{1} << 20;
};

inline int Coverage::alphaOf(float a, FillRule rule) {
  if (a < 0) a = -a;
  if (rule == FillRule::EvenOdd) {
    a -= 2.0f * static_cast<float>(static_cast<int>(a * 0.5f));
    if (a > 1) a = 2 - a;
  } else if (a > 1) {
    a = 1;
  }
  return static_cast<int>(a * 255.0f + 0.5f);
}

template <class Span>
void Coverage::sweep(FillRule rule, Span&& span) {
  sortCells();
  const std::size_t n = sorted_.size();
  std::size_t i = 0;
  while (i < n) {
    const int y = sorted_[i].y;
    float accumulated = 0;
    while (i < n && sorted_[i].y == y) {
      const int x = sorted_[i].x;
      float cover = 0, area = 0;
      for (; i < n && sorted_[i].y == y && sorted_[i].x == x; ++i)
        cover += sorted_[i].cover, area += sorted_[i].area;
      const int here = alphaOf(accumulated + cover - area, rule);
      if (here != 0) span(y, x, 1, here);
      accumulated += cover;
      const int next = i < n && sorted_[i].y == y ? sorted_[i].x : clip_.x1;
      if (next > x + 1) {
        const int between = alphaOf(accumulated, rule);
        if (between != 0) span(y, x + 1, next - x - 1, between);
      }
    }
  }
  cells_.clear();
  sorted_.clear();
  minY_ = 0, maxY_ = -1;
  compactAt_ = kCompactCells;
}

}  // namespace platform::raster
