// SPDX-License-Identifier: MIT
// The pixels that the bitmaps of one picture claim together, within
// kPicturePixelBudget (filter/gen/limits.h).
#pragma once

#include <cstdint>

#include "filter/gen/limits.h"

namespace glib {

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
