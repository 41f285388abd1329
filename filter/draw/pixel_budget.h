// The bound on pixels that the bitmaps of one picture may claim together.
#pragma once

#include <cstdint>

#include "filter/boundary/wpg_loader.h"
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
