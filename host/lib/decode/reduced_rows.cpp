// SPDX-License-Identifier: MIT
#include "host/lib/decode/reduced_rows.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/graphics/premultiply.h"

namespace host {
namespace {

std::int64_t reducedSide(std::int64_t side, std::int64_t factor) {
  return (side + factor - 1) / factor;
}

}  // namespace

std::optional<ReducedRows> ReducedRows::plan(std::int64_t width, std::int64_t height,
                                             const PixelLimits& limits, bool anyRowOrder) {
  const auto refuse = [&] {
    limits.admit(width, height);  // records the refusal
    return std::nullopt;
  };
  if (limits.drawnPixels <= 0 || !PixelLimits{}.fits(width, height)) return refuse();
  const auto fitsAt = [&](std::int64_t f) {
    const std::int64_t w = reducedSide(width, f), h = reducedSide(height, f);
    return limits.fits(w, h) &&
           (!anyRowOrder || std::uint64_t(w * h) * 16 <= std::uint64_t{kMaxAllBoxSums});
  };
  std::int64_t factor = 2;
  while (factor <= kMaxFactor && !fitsAt(factor)) ++factor;
  if (factor > kMaxFactor) return refuse();
  // No more pixels than it is drawn at need be kept.
  while (factor < kMaxFactor &&
         reducedSide(width, factor + 1) * reducedSide(height, factor + 1) >= limits.drawnPixels) {
    ++factor;
  }
  const std::int64_t w = reducedSide(width, factor), h = reducedSide(height, factor);
  auto block = PixelBlock::allocate(w, h, limits);
  if (!block) return std::nullopt;
  try {
    return ReducedRows(std::move(*block), static_cast<std::int32_t>(width),
                       static_cast<std::int32_t>(height), static_cast<std::int32_t>(factor),
                       anyRowOrder);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

ReducedRows::ReducedRows(PixelBlock block, std::int32_t width, std::int32_t height,
                         std::int32_t factor, bool allBoxes)
    : block_(std::move(block)),
      width_(width),
      height_(height),
      factor_(factor),
      allBoxes_(allBoxes),
      sums_(std::size_t(block_->width()) * (allBoxes ? std::size_t(block_->height()) : 1) * 4),
      row_(std::size_t(width)) {}

void ReducedRows::add(std::int32_t y, const std::uint32_t* pixels, std::int32_t count,
                      std::int32_t x0, std::int32_t step) {
  if (!block_ || y < 0 || y >= height_) return;
  const std::int32_t band = y / factor_;
  if (!allBoxes_ && band != band_) {
    if (band_ >= 0) flush(band_);
    band_ = band;
  }
  std::uint32_t* sums =
      sums_.data() + (allBoxes_ ? std::size_t(band) * std::size_t(block_->width()) * 4 : 0);
  const auto premultiplied = [](std::uint32_t p) {
    return p >> 24 == 0xFF ? p : platform::graphics::premultiply(p);
  };
  if (x0 == 0 && step == 1) {
    // A whole row, box by box: the sums stay in registers.
    const std::int32_t end = std::min(count, width_);
    for (std::int32_t x = 0; x < end; sums += 4) {
      std::uint32_t b = 0, g = 0, r = 0, a = 0;
      for (const std::int32_t boxEnd = std::min(end, x + factor_); x < boxEnd; ++x) {
        const std::uint32_t p = premultiplied(pixels[x]);
        b += p & 0xFF, g += (p >> 8) & 0xFF, r += (p >> 16) & 0xFF, a += p >> 24;
      }
      sums[0] += b, sums[1] += g, sums[2] += r, sums[3] += a;
    }
    return;
  }
  // Every step-th column: the box advances when a column passes its edge.
  std::uint32_t* box = sums + std::size_t(x0 / factor_) * 4;
  std::int32_t edge = (x0 / factor_ + 1) * factor_;
  for (std::int32_t i = 0, x = x0; i < count && x < width_; ++i, x += step) {
    for (; x >= edge; edge += factor_) box += 4;
    const std::uint32_t p = premultiplied(pixels[i]);
    box[0] += p & 0xFF;
    box[1] += (p >> 8) & 0xFF;
    box[2] += (p >> 16) & 0xFF;
    box[3] += p >> 24;
  }
}

void ReducedRows::flush(std::int32_t band) {
  const std::int32_t boxes = block_->width();
  std::uint32_t* sums = sums_.data() + (allBoxes_ ? std::size_t(band) * std::size_t(boxes) * 4 : 0);
  const std::uint32_t boxHeight = std::uint32_t(std::min(factor_, height_ - band * factor_));
  std::uint32_t* out = block_->row(band);
  for (std::int32_t b = 0; b < boxes; ++b, sums += 4) {
    // The last box of a row or column covers what is left of the picture.
    const std::uint32_t area = std::uint32_t(std::min(factor_, width_ - b * factor_)) * boxHeight;
    std::uint32_t pixel = 0;
    for (int c = 3; c >= 0; --c) pixel = (pixel << 8) | ((sums[c] + area / 2) / area);
    out[b] = pixel;
    std::fill(sums, sums + 4, 0u);
  }
}

std::optional<PixelBlock> ReducedRows::finish() {
  if (!block_) return std::nullopt;
  if (allBoxes_) {
    for (std::int32_t band = 0; band < block_->height(); ++band) flush(band);
  } else if (band_ >= 0) {
    flush(band_);
  }
  band_ = -1;
  block_->markPremultiplied();
  return std::exchange(block_, std::nullopt);
}

}  // namespace host
