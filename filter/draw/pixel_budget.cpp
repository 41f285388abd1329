#include "filter/draw/pixel_budget.h"

#include <algorithm>
#include <array>

namespace glib {

namespace {

// What one loader's bitmaps have claimed. The loader holds no field for it,
// so the claims live here, keyed by the loader's address. An entry belongs to
// the loader only while its count of bitmaps is the one the entry last saw:
// every bitmap counted passes through countBitmap, so a new loader that
// reuses an old one's address starts at count 0 while the old entry, once it
// has claimed anything, saw at least 1; it is then started afresh.
struct Claims {
  const WPGLoader* loader = nullptr;
  std::int32_t countSeen = 0;
  std::int64_t pixels = 0;
  std::uint64_t lastUse = 0;
};

// Loaders alive at once on one thread: a picture and the pictures embedded in
// it. Past this the least recently used entry is forgotten, which only ever
// loosens a budget.
constexpr std::size_t kTrackedLoaders = 16;

struct ClaimTable {
  std::array<Claims, kTrackedLoaders> entries;
  std::uint64_t clock = 0;

  Claims& of(const WPGLoader& loader) {
    ++clock;
    Claims* slot = nullptr;
    for (Claims& c : entries) {
      if (c.loader == &loader) {
        slot = &c;
        break;
      }
    }
    if (slot == nullptr) {
      slot = &*std::min_element(entries.begin(), entries.end(),
                                [](const Claims& a, const Claims& b) { return a.lastUse < b.lastUse; });
      *slot = Claims{&loader, loader.bitmapCount, 0, 0};
    } else if (slot->countSeen != loader.bitmapCount) {
      *slot = Claims{&loader, loader.bitmapCount, 0, 0};
    }
    slot->lastUse = clock;
    return *slot;
  }
};

thread_local ClaimTable table;

}  // namespace

bool claimBitmapPixels(const WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  if (!platform::graphics::pixelCountAllowed(width, height)) return false;
  const std::int64_t pixels = std::int64_t{width} * height;
  Claims& claims = table.of(loader);
  if (pixels > kPicturePixelBudget - claims.pixels) return false;
  claims.pixels += pixels;
  return true;
}

void returnBitmapPixels(const WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  Claims& claims = table.of(loader);
  claims.pixels = std::max<std::int64_t>(0, claims.pixels - std::int64_t{width} * height);
}

void countBitmap(WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  Claims& claims = table.of(loader);
  loader.bitmapCount += 1;
  loader.maxBitmapWidth = std::max(loader.maxBitmapWidth, static_cast<std::int32_t>(std::min<std::uint32_t>(width, INT32_MAX)));
  loader.maxBitmapHeight = std::max(loader.maxBitmapHeight, static_cast<std::int32_t>(std::min<std::uint32_t>(height, INT32_MAX)));
  claims.countSeen = loader.bitmapCount;
}

}  // namespace glib
