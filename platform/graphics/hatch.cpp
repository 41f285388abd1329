// SPDX-License-Identifier: MIT
// Hatch cells. Line patterns follow from their geometry (period, slope,
// thickness); the percentage patterns set that share of the 64 pixels in the
// order of an 8 x 8 ordered-dither matrix, so each density spreads evenly and
// a darker one covers every pixel of a lighter one; the pictorial patterns
// are drawn cell by cell.
#include "platform/graphics/hatch.h"

namespace platform::graphics {
namespace {

constexpr std::uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Pixels set out of 64 for the percentage styles 05 .. 90.
constexpr int kPercentPixels[12] = {3, 6, 13, 16, 19, 26, 32, 38, 45, 48, 51, 58};

int mod(int v, int m) { return ((v % m) + m) % m; }

// Cells of the pictorial styles, top row first, leftmost pixel in the top bit.
struct Cell {
  HatchStyle style;
  std::uint8_t rows[8];
};
constexpr Cell kCells[] = {
    {HatchStyleSmallConfetti, {0x80, 0x10, 0x02, 0x40, 0x04, 0x20, 0x01, 0x08}},
    {HatchStyleLargeConfetti, {0xb1, 0x30, 0x03, 0x1b, 0xd8, 0xc0, 0x0c, 0x8d}},
    {HatchStyleZigZag, {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}},
    {HatchStyleWave, {0x00, 0x18, 0xa4, 0x03, 0x00, 0x18, 0xa4, 0x03}},
    {HatchStyleDiagonalBrick, {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81}},
    {HatchStyleHorizontalBrick, {0xff, 0x80, 0x80, 0x80, 0xff, 0x08, 0x08, 0x08}},
    {HatchStyleWeave, {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51}},
    {HatchStylePlaid, {0xaa, 0x55, 0xaa, 0x55, 0xf0, 0xf0, 0xf0, 0xf0}},
    {HatchStyleDivot, {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01}},
    {HatchStyleDottedGrid, {0xaa, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}},
    {HatchStyleDottedDiamond, {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}},
    {HatchStyleShingle, {0x03, 0x84, 0x48, 0x30, 0x0c, 0x02, 0x01, 0x01}},
    {HatchStyleTrellis, {0xff, 0x66, 0xff, 0x99, 0xff, 0x66, 0xff, 0x99}},
    {HatchStyleSphere, {0x77, 0x89, 0x8f, 0x8f, 0x77, 0x98, 0xf8, 0xf8}},
    {HatchStyleOutlinedDiamond, {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80}},
    {HatchStyleSolidDiamond, {0x10, 0x38, 0x7c, 0xfe, 0x7c, 0x38, 0x10, 0x00}},
};

}  // namespace

bool hatchForeground(HatchStyle style, int x, int y) {
  x = mod(x, 8);
  y = mod(y, 8);
  const int down = mod(x - y, 8), up = mod(x + y, 8);  // diagonals, y grows downwards
  switch (style) {
    case HatchStyleHorizontal: return y == 0;
    case HatchStyleVertical: return x == 0;
    case HatchStyleForwardDiagonal: return down == 0;
    case HatchStyleBackwardDiagonal: return up == 7;
    case HatchStyleCross: return x == 0 || y == 0;
    case HatchStyleDiagonalCross: return down == 0 || up == 7;
    case HatchStyleLightDownwardDiagonal: return down % 4 == 0;
    case HatchStyleLightUpwardDiagonal: return up % 4 == 3;
    case HatchStyleDarkDownwardDiagonal: return down % 4 < 2;
    case HatchStyleDarkUpwardDiagonal: return up % 4 >= 2;
    case HatchStyleWideDownwardDiagonal: return down < 3;
    case HatchStyleWideUpwardDiagonal: return up >= 5;
    case HatchStyleLightVertical: return x % 4 == 0;
    case HatchStyleLightHorizontal: return y % 4 == 0;
    case HatchStyleNarrowVertical: return x % 2 == 0;
    case HatchStyleNarrowHorizontal: return y % 2 == 0;
    case HatchStyleDarkVertical: return x % 4 < 2;
    case HatchStyleDarkHorizontal: return y % 4 < 2;
    case HatchStyleDashedDownwardDiagonal: return y < 4 && down % 4 == 0;
    case HatchStyleDashedUpwardDiagonal: return y < 4 && up % 4 == 3;
    case HatchStyleDashedHorizontal: return (y == 0 && x < 4) || (y == 4 && x >= 4);
    case HatchStyleDashedVertical: return (x == 0 && y < 4) || (x == 4 && y >= 4);
    case HatchStyleSmallGrid: return x % 4 == 0 || y % 4 == 0;
    case HatchStyleSmallCheckerBoard: return ((x / 2 + y / 2) & 1) == 0;
    case HatchStyleLargeCheckerBoard: return ((x / 4 + y / 4) & 1) == 0;
    default: break;
  }
  if (style >= HatchStyle05Percent && style <= HatchStyle90Percent)
    return kBayer[y][x] < kPercentPixels[style - HatchStyle05Percent];
  for (const Cell& c : kCells)
    if (c.style == style) return (c.rows[y] >> (7 - x) & 1) != 0;
  return false;
}

std::uint8_t hatchRow(HatchStyle style, int y) {
  std::uint8_t row = 0;
  for (int x = 0; x < 8; ++x)
    if (hatchForeground(style, x, y)) row |= static_cast<std::uint8_t>(0x80 >> x);
  return row;
}

}  // namespace platform::graphics
