// The bound on pixels that the bitmaps of one picture may claim together.
#pragma once

#include <cstdint>

#include "filter/boundary/wpg_loader.h"
#include "platform/graphics/limits.h"

namespace glib {

// The bitmaps of one picture may together hold as many pixels as the
// largest single bitmap the platform accepts. A recording keeps a copy of
// every bitmap drawn into it, so without this a small file of many truncated
// bitmaps, each within the pixel limit, would claim gigabytes and minutes.
inline constexpr std::int64_t kPicturePixelBudget = platform::graphics::kMaxPixels;

// Claims width x height pixels for a bitmap of loader's picture. False when
// the bitmap alone is beyond the platform's pixel limit (a side of 0
// included) or the picture's bitmaps would pass kPicturePixelBudget.
bool claimBitmapPixels(WPGLoader& loader, std::uint32_t width, std::uint32_t height);

// Gives back a claim whose pixel block could not be allocated after all.
void returnBitmapPixels(WPGLoader& loader, std::uint32_t width, std::uint32_t height);

// Counts one bitmap of width x height on the loader: bitmapCount and the
// largest width and height, which the layer assembly reads.
void countBitmap(WPGLoader& loader, std::uint32_t width, std::uint32_t height);

// Makes the bitmaps of embedded, a picture drawn into embedding, claim on
// the budget of the outermost picture, so that nesting does not multiply
// the budget.
inline void shareBudget(WPGLoader& embedded, const WPGLoader& embedding) {
  embedded.budgetHolder = embedding.budgetHolder;
}

}  // namespace glib
