// SPDX-License-Identifier: MIT
#include "filter/draw/mirror.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace glib {

namespace {

// Below this many pixels a flip is quick enough to need no reports.
constexpr std::uint32_t kReportThresholdPixels = 90000;
// Reports per pass grow with the square root of the pixels above the threshold.
constexpr double kReportsPerRootPixel = 0.009;

class Progress {
 public:
  Progress(ProgressCallback callback, std::uint32_t step, std::uint32_t total, std::uintptr_t user,
           const char* message)
      : callback_(step != 0 ? callback : nullptr), step_(step) {
    if (callback_ == nullptr) return;
    info_.total = total;
    info_.current = -1;
    info_.userValue = user;
    info_.flag = 1;
    if (message == nullptr)
      info_.message.assign("mirror");
    else
      info_.message = gen::basic_string<char>(message) + "; mirror";
    callback_(&info_);  // the answer to the opening report does not count
  }
  ~Progress() {
    if (callback_ == nullptr) return;
    info_.current = -2;
    callback_(&info_);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Before the work on step i; false when the host cancels.
  bool before(std::uint32_t i) {
    if (callback_ == nullptr || i % step_ != 0) return true;
    info_.current = static_cast<std::int32_t>(i);
    return callback_(&info_);
  }

 private:
  ProgressCallback callback_;
  std::uint32_t step_;
  ProgressInfo info_;
};

template <std::size_t N>
inline void swapPixel(std::uint8_t* a, std::uint8_t* b) {
  std::uint8_t t[N];
  std::memcpy(t, a, N);
  std::memcpy(a, b, N);
  std::memcpy(b, t, N);
}

// Reverses the pixel order of a row of whole-byte pixels in place.
template <std::size_t N>
void reverseRow(std::uint8_t* row, std::uint32_t width) {
  if constexpr (N == 4) {
    // Words rather than bytes: lets the compiler swap whole pixels in registers.
    std::uint8_t* lo = row;
    std::uint8_t* hi = row + std::size_t{width - 1} * 4;
    for (std::uint32_t j = 0; j < width / 2; ++j, lo += 4, hi -= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, lo, 4);
      std::memcpy(&b, hi, 4);
      std::memcpy(lo, &b, 4);
      std::memcpy(hi, &a, 4);
    }
  } else {
    for (std::uint32_t j = 0; j < width / 2; ++j)
      swapPixel<N>(row + std::size_t{j} * N, row + std::size_t{width - 1 - j} * N);
  }
}

// Reversed 1- or 4-bit row built in out (zero-filled by the caller).
void reversePackedRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t bits,
                      std::uint32_t width) {
  if (bits == 4) {
    for (std::uint32_t j = 0; j < width; ++j) {
      const std::uint32_t src = width - 1 - j;
      const unsigned v = (src & 1u) != 0 ? in[src / 2] & 0x0Fu : in[src / 2] >> 4;
      out[j / 2] = static_cast<std::uint8_t>(out[j / 2] | ((j & 1u) != 0 ? v : v << 4));
    }
  } else {
    for (std::uint32_t j = 0; j < width; ++j) {
      const std::uint32_t src = width - 1 - j;
      if ((in[src / 8] >> (7 - src % 8)) & 1u)
        out[j / 8] = static_cast<std::uint8_t>(out[j / 8] | (0x80u >> (j % 8)));
    }
  }
}

// Exchanges two rows through a small scratch area: whole blocks move at the
// speed of memcpy, where a byte-wise swap runs at a fraction of it.
void exchangeRows(std::uint8_t* a, std::uint8_t* b, std::size_t n) {
  constexpr std::size_t kScratch = 2048;
  alignas(16) std::uint8_t scratch[kScratch];
  while (n != 0) {
    const std::size_t take = std::min(n, kScratch);
    std::memcpy(scratch, a, take);
    std::memcpy(a, b, take);
    std::memcpy(b, scratch, take);
    a += take;
    b += take;
    n -= take;
  }
}

class Flipper {
 public:
  Flipper(std::uint8_t* pixels, std::uint32_t bits, std::uint32_t stride, std::uint32_t width,
          std::uint32_t height, Progress& progress)
      : pixels_(pixels),
        bits_(bits),
        stride_(stride),
        width_(width),
        height_(height),
        progress_(progress) {}

  std::uint8_t* row(std::uint32_t r) const { return pixels_ + std::size_t{r} * stride_; }

  // Reverses one row of 8-, 24- or 32-bit pixels.
  void reverse(std::uint8_t* r) const {
    switch (bits_) {
      case 8: reverseRow<1>(r, width_); break;
      case 24: reverseRow<3>(r, width_); break;
      default: reverseRow<4>(r, width_); break;
    }
  }

  bool horizontal() {
    if (bits_ == 1 || bits_ == 4) {
      std::uint8_t* temp = new (std::nothrow) std::uint8_t[std::max<std::uint32_t>(stride_, 1)];
      if (temp == nullptr) return false;
      bool done = true;
      for (std::uint32_t r = 0; r < height_; ++r) {
        if (!progress_.before(r)) {
          done = false;
          break;
        }
        std::memset(temp, 0, stride_);
        reversePackedRow(row(r), temp, bits_, width_);
        std::memcpy(row(r), temp, stride_);
      }
      delete[] temp;
      return done;
    }
    for (std::uint32_t r = 0; r < height_; ++r) {
      if (!progress_.before(r)) return false;
      reverse(row(r));
    }
    return true;
  }

  // Both flips of whole-byte pixels in one sweep, for calls without reports:
  // each pair of rows is reversed while it is in the cache, then exchanged.
  void bothAtOnce() {
    for (std::uint32_t i = 0; i < height_ / 2; ++i) {
      reverse(row(i));
      reverse(row(height_ - 1 - i));
      exchangeRows(row(i), row(height_ - 1 - i), std::size_t{width_} * (bits_ / 8));
    }
    if (height_ % 2 != 0) reverse(row(height_ / 2));
  }

  bool vertical() {
    // Whole-byte pixels exchange just the row's pixels, packed ones the full stride.
    const std::size_t bytes = bits_ >= 8 ? std::size_t{width_} * (bits_ / 8) : std::size_t{stride_};
    for (std::uint32_t i = 0; i < height_ / 2; ++i) {
      if (!progress_.before(i)) return false;
      exchangeRows(row(i), row(height_ - 1 - i), bytes);
    }
    return true;
  }

 private:
  std::uint8_t* pixels_;
  std::uint32_t bits_;
  std::uint32_t stride_;
  std::uint32_t width_;
  std::uint32_t height_;
  Progress& progress_;
};

}  // namespace

std::uint32_t mirrorStride(std::uint32_t bitsPerPixel, bool rowsPadded, std::int32_t width) {
  if (width <= 0) return 0;
  const std::uint64_t bits = std::uint64_t{bitsPerPixel} * static_cast<std::uint32_t>(width);
  const std::uint64_t stride = rowsPadded ? (bits + 31) / 32 * 4 : (bits + 7) / 8;
  return stride > UINT32_MAX ? 0 : static_cast<std::uint32_t>(stride);
}

std::uint32_t mirrorReportStep(std::int32_t width, std::int32_t height, bool haveProgress) {
  const std::uint32_t pixels =
      static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
  if (!haveProgress || pixels < kReportThresholdPixels) return 0;
  const double k =
      kReportsPerRootPixel * std::sqrt(static_cast<double>(pixels - kReportThresholdPixels));
  if (k < 2.0 || width == 0) return 0;
  const auto reports = static_cast<std::uint32_t>(k);
  return pixels / reports / static_cast<std::uint32_t>(width);
}

bool mirror(std::uint8_t* pixels, std::uint32_t bitsPerPixel, bool rowsPadded, std::int32_t width,
            std::int32_t height, bool flipVertical, bool flipHorizontal, ProgressCallback progress,
            std::uintptr_t userValue, const char* message) {
  if (!flipVertical && !flipHorizontal) return false;
  const std::uint32_t step = mirrorReportStep(width, height, progress != nullptr);
  Progress reports(progress, step, static_cast<std::uint32_t>(height), userValue, message);
  if (pixels == nullptr) return false;

  // A negative size holds no pixels: there is nothing to exchange.
  const std::uint32_t w = width > 0 ? static_cast<std::uint32_t>(width) : 0;
  const std::uint32_t h = height > 0 ? static_cast<std::uint32_t>(height) : 0;
  Flipper flip(pixels, bitsPerPixel, mirrorStride(bitsPerPixel, rowsPadded, width), w, h, reports);
  bool result = true;
  switch (bitsPerPixel) {
    case 8:
    case 24:
    case 32:
      if (flipHorizontal && flipVertical && step == 0) {
        flip.bothAtOnce();
        break;
      }
      // A cancelled horizontal pass still lets the vertical one run.
      if (flipHorizontal && !flip.horizontal()) result = false;
      if (flipVertical && !flip.vertical()) result = false;
      break;
    case 1:
    case 4:
      if (flipVertical && !flip.vertical()) return false;
      if (flipHorizontal && !flip.horizontal()) result = false;
      break;
    default: break;  // a depth this operation does not know is left as it is
  }
  return result;
}

}  // namespace glib
