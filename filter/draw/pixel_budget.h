// The bound on pixels that the bitmaps of one picture may claim together.
#pragma once

#include <cstdint>

#include "platform/graphics/limits.h"

namespace glib {

// The bitmaps of one picture may together hold 2^26 pixels (8192 x 8192,
// 256 MiB of 32-bit pixels). A few bytes of a file can ask for a bitmap of
// 65535 x 65535, and each pixel costs its block, the recording's copy and
// the copy made for playing it back: the full platform limit (2^28) would
// come to 3 GiB and seconds per load for a file of a few hundred bytes. This
// bound keeps that under 1 GiB and a second, and is still far beyond the
// bitmaps such files hold.
inline constexpr std::int64_t kPicturePixelBudget = std::int64_t{1} << 26;
static_assert(kPicturePixelBudget <= platform::graphics::kMaxPixels);

// The bitmaps of one picture: how many it drew and their largest sides,
// which size its layer, and the pixels they claim on the picture's budget.
class BitmapTally {
 public:
  BitmapTally() = default;
  BitmapTally(const BitmapTally&) = delete;
  BitmapTally& operator=(const BitmapTally&) = delete;

  // Makes the bitmaps of this picture, one embedded in outer, claim on the
  // budget of the outermost picture, so that nesting does not multiply it.
  void shareBudget(const BitmapTally& outer) { holder_ = outer.holder_; }
  std::int64_t& claimedPixels() { return holder_->claimed_; }

  std::int32_t count = 0;
  std::int32_t maxWidth = 0;
  std::int32_t maxHeight = 0;

 private:
  std::int64_t claimed_ = 0;
  BitmapTally* holder_ = this;
};

// Claims width x height pixels for a bitmap of the picture. False when the
// bitmap alone is beyond the platform's pixel limit (a side of 0 included)
// or the picture's bitmaps would pass kPicturePixelBudget.
bool claimBitmapPixels(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height);

// Gives back a claim whose pixel block could not be allocated after all.
void returnBitmapPixels(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height);

// Counts one bitmap of width x height: the count and the largest width and
// height, which the layer assembly reads.
void countBitmap(BitmapTally& bitmaps, std::uint32_t width, std::uint32_t height);

}  // namespace glib
