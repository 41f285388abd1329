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

// Forgets every claim made on this thread. A load request calls it before
// its interpreter runs, so that the pictures of one load share nothing with
// those of earlier loads, whatever addresses their loaders come to occupy.
void startLoadBudgets();

// Claims width x height pixels for a bitmap of loader's picture. False when
// the bitmap alone is beyond the platform's pixel limit (a side of 0
// included) or the picture's bitmaps would pass kPicturePixelBudget.
bool claimBitmapPixels(const WPGLoader& loader, std::uint32_t width, std::uint32_t height);

// Gives back a claim whose pixel block could not be allocated after all.
void returnBitmapPixels(const WPGLoader& loader, std::uint32_t width, std::uint32_t height);

// Counts one bitmap of width x height on the loader: bitmapCount and the
// largest width and height, which the layer assembly reads.
void countBitmap(WPGLoader& loader, std::uint32_t width, std::uint32_t height);

// While it lives, the bitmaps of a picture embedded in another are claimed
// against the budget of the outermost picture, so that nesting does not
// multiply the budget. Create it before the embedded picture loads and let
// it end before either loader does.
class SharedPixelBudget {
 public:
  SharedPixelBudget(const WPGLoader& embedded, const WPGLoader& embedding);
  ~SharedPixelBudget();
  SharedPixelBudget(const SharedPixelBudget&) = delete;
  SharedPixelBudget& operator=(const SharedPixelBudget&) = delete;

 private:
  const WPGLoader& embedded_;
};

}  // namespace glib
