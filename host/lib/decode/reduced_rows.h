// SPDX-License-Identifier: MIT
// A picture larger than its budget, decoded at an integer fraction of its
// size: its rows, handed over one at a time, are box-averaged (with
// premultiplied colour, so a transparent pixel lends a box no colour) into a
// block of ceil(width / f) x ceil(height / f). Memory is that block, the
// sums of one row of boxes and one row of the picture, never the whole
// picture. The reduced block is drawn into the same rectangle.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/lib/decode/pixel_block.h"

namespace host {

class ReducedRows {
 public:
  // Sums of rows that come in any order (interlaced passes) are kept for
  // every box of the picture: at most this many bytes of them.
  static constexpr std::size_t kMaxAllBoxSums = std::size_t{64} << 20;
  // f * f * 255 must fit the 32-bit sum of one channel of a box.
  static constexpr std::int32_t kMaxFactor = 4096;

  // For a width x height picture that limits do not admit: the smallest
  // factor whose block they admit, raised while the block keeps at least
  // as many pixels as the picture can be drawn at. Nothing when the size
  // it is drawn at is not known, the picture passes the absolute caps or
  // no reduction fits; limits.refused then holds the picture's size.
  // Rows must come in order (top down or bottom up) unless anyRowOrder.
  static std::optional<ReducedRows> plan(std::int64_t width, std::int64_t height,
                                         const PixelLimits& limits, bool anyRowOrder = false);

  std::int32_t factor() const { return factor_; }
  // A zeroed row of the picture's width for a decoder to fill.
  std::uint32_t* row() {
    std::fill(row_.begin(), row_.end(), 0u);
    return row_.data();
  }
  // Row y of the picture (top first): count straight ARGB pixels for the
  // columns x0, x0 + step, ... (a whole row: width pixels from 0 by 1).
  void add(std::int32_t y, const std::uint32_t* pixels, std::int32_t count, std::int32_t x0 = 0,
           std::int32_t step = 1);
  void add(std::int32_t y, const std::uint32_t* pixels) { add(y, pixels, width_); }
  // The reduced block, premultiplied; rows never added stay transparent.
  std::optional<PixelBlock> finish();

 private:
  ReducedRows(PixelBlock block, std::int32_t width, std::int32_t height, std::int32_t factor,
              bool allBoxes);
  void flush(std::int32_t band);

  std::optional<PixelBlock> block_;
  std::int32_t width_, height_, factor_;
  bool allBoxes_;
  std::int32_t band_ = -1;           // the row of boxes the sums hold, when not allBoxes_
  std::vector<std::uint32_t> sums_;  // four channels a box
  std::vector<std::uint32_t> row_;
};

// The block a decoder writes its rows into, or, for a picture larger than
// its budget, the reduction it hands them to.
struct RowTarget {
  std::optional<PixelBlock> block;
  std::optional<ReducedRows> reduced;

  // False when limits admit neither.
  bool make(std::int64_t width, std::int64_t height, const PixelLimits& limits) {
    if (limits.fits(width, height)) {
      block = PixelBlock::allocate(width, height, limits);
    } else {
      reduced = ReducedRows::plan(width, height, limits);
    }
    return block || reduced;
  }
  std::optional<PixelBlock> take() { return reduced ? reduced->finish() : std::move(block); }
};

}  // namespace host
