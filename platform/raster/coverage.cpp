// SPDX-License-Identifier: MIT
// The cells of the sparse rasteriser: edges clipped to the box and cut at
// every pixel boundary they cross, each piece adding its height and its
// trapezoid to the cell it lies in.
#include "platform/raster/coverage.h"

#include <algorithm>
#include <cmath>

namespace platform::raster {

void Coverage::reset(const ClipBox& clip) {
  clip_ = clip;
  cells_.clear();
  minY_ = 0, maxY_ = -1;
  compactAt_ = kCompactCells;
}

void Coverage::line(double x0, double y0, double x1, double y1) {
  if (clip_.empty() || y0 == y1) return;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  // Rows outside the box take nothing from the edge.
  const double top = clip_.y0, bottom = clip_.y1;
  if ((y0 <= top && y1 <= top) || (y0 >= bottom && y1 >= bottom)) return;
  const auto xAt = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  double ax = x0, ay = y0, bx = x1, by = y1;
  if (ay < top) ax = xAt(top), ay = top;
  if (ay > bottom) ax = xAt(bottom), ay = bottom;
  if (by < top) bx = xAt(top), by = top;
  if (by > bottom) bx = xAt(bottom), by = bottom;
  // Left of the box the edge still decides the coverage of the pixels to its
  // right: it runs on along the box's left side. Right of it, it decides
  // nothing inside.
  const double left = clip_.x0, right = clip_.x1;
  double cuts[4] = {0, 1, 1, 1};
  int count = 1;
  for (double edge : {left, right})
    if ((ax - edge) * (bx - edge) < 0) cuts[count++] = (edge - ax) / (bx - ax);
  if (count == 3 && cuts[2] < cuts[1]) std::swap(cuts[1], cuts[2]);
  cuts[count++] = 1;
  for (int k = 0; k + 1 < count; ++k) {
    const double t0 = cuts[k], t1 = cuts[k + 1];
    if (t1 <= t0) continue;
    double px = ax + (bx - ax) * t0, py = ay + (by - ay) * t0;
    double qx = k + 2 == count ? bx : ax + (bx - ax) * t1;
    double qy = k + 2 == count ? by : ay + (by - ay) * t1;
    const double mid = (px + qx) / 2;
    if (mid >= right) continue;
    if (mid <= left) px = qx = left;
    px = std::clamp(px, left, right), qx = std::clamp(qx, left, right);
    cellLine(px, py, qx, qy);
  }
}

void Coverage::cellLine(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;
  float sign = 1;
  if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1), sign = -1;
  const double dxdy = (x1 - x0) / (y1 - y0);
  const int firstRow = static_cast<int>(std::floor(y0));
  const int lastRow = std::min(static_cast<int>(std::ceil(y1)) - 1, clip_.y1 - 1);
  for (int row = std::max(firstRow, clip_.y0); row <= lastRow; ++row) {
    const double ya = std::max<double>(y0, row), yb = std::min<double>(y1, row + 1);
    if (yb <= ya) continue;
    const double xa = ya == y0 ? x0 : x0 + (ya - y0) * dxdy;
    const double xb = yb == y1 ? x1 : x0 + (yb - y0) * dxdy;
    rowPiece(row, xa, ya, xb, yb, sign);
  }
}

// The part of an edge inside one row, from (xa, ya) down to (xb, yb), cut at
// the columns it crosses.
void Coverage::rowPiece(int row, double xa, double ya, double xb, double yb, float sign) {
  const int ca = static_cast<int>(std::floor(xa)), cb = static_cast<int>(std::floor(xb));
  if (ca == cb || (xa == xb)) {
    const int cx = static_cast<int>(std::floor((xa + xb) / 2));
    const double dy = yb - ya;
    add(cx, row, static_cast<float>(sign * dy),
        static_cast<float>(sign * dy * ((xa + xb) / 2 - cx)));
    return;
  }
  const double dydx = (yb - ya) / (xb - xa);
  const int step = xb > xa ? 1 : -1;
  double px = xa, py = ya;
  for (int c = ca;; c += step) {
    const bool lastCell = c == cb;
    const double boundary = step > 0 ? c + 1 : c;
    const double qx = lastCell ? xb : boundary;
    const double qy = lastCell ? yb : ya + (boundary - xa) * dydx;
    const double dy = qy - py;
    if (dy != 0 || px != qx) {
      const double mid = (px + qx) / 2;
      add(c, row, static_cast<float>(sign * dy), static_cast<float>(sign * dy * (mid - c)));
    }
    if (lastCell) break;
    px = qx, py = qy;
  }
}

void Coverage::add(int x, int y, float cover, float area) {
  if (cover == 0 && area == 0) return;
  if (!cells_.empty()) {
    Cell& last = cells_.back();
    if (last.x == x && last.y == y) {
      last.cover += cover, last.area += area;
      return;
    }
  }
  if (cells_.size() >= compactAt_) compact();
  cells_.push_back({x, y, cover, area});
  if (minY_ > maxY_) {
    minY_ = maxY_ = y;
  } else {
    minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
  }
}

// Rows by counting, then each row by x.
void Coverage::sortCells() {
  sorted_.clear();
  if (cells_.empty()) return;
  const std::size_t rows = static_cast<std::size_t>(maxY_ - minY_) + 1;
  rowStarts_.assign(rows + 1, 0);
  for (const Cell& c : cells_) ++rowStarts_[static_cast<std::size_t>(c.y - minY_) + 1];
  for (std::size_t r = 1; r <= rows; ++r) rowStarts_[r] += rowStarts_[r - 1];
  sorted_.resize(cells_.size());
  rowFill_.assign(rowStarts_.begin(), rowStarts_.end() - 1);
  for (const Cell& c : cells_) sorted_[rowFill_[static_cast<std::size_t>(c.y - minY_)]++] = c;
  for (std::size_t r = 0; r < rows; ++r) {
    auto* b = sorted_.data() + rowStarts_[r];
    auto* e = sorted_.data() + rowStarts_[r + 1];
    if (e - b < 2) continue;
    if (e - b <= 16) {
      for (auto* p = b + 1; p < e; ++p)
        for (auto* q = p; q > b && q[-1].x > q->x; --q) std::swap(q[-1], *q);
    } else {
      std::sort(b, e, [](const Cell& l, const Cell& m) { return l.x < m.x; });
    }
  }
}

void Coverage::compact() {
  sortCells();
  cells_.clear();
  for (const Cell& c : sorted_) {
    if (!cells_.empty() && cells_.back().x == c.x && cells_.back().y == c.y) {
      cells_.back().cover += c.cover, cells_.back().area += c.area;
    } else {
      cells_.push_back(c);
    }
  }
  sorted_.clear();
  sorted_.shrink_to_fit();
  compactAt_ = std::max(compactAt_, cells_.size() * 2);
}

}  // namespace platform::raster
