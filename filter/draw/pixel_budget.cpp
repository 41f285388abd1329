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
  Claims* shared = nullptr;  // the entry whose budget this loader's bitmaps use
  std::uint32_t sharers = 0; // entries that use this one's budget
};

// Loaders alive at once on one thread: a picture and the pictures embedded
// in it. Past this the least recently used entry that no other shares is
// forgotten, which only ever loosens a budget.
constexpr std::size_t kTrackedLoaders = 16;

struct ClaimTable {
  std::array<Claims, kTrackedLoaders> entries;
  std::uint64_t clock = 0;

  Claims* find(const WPGLoader& loader) {
    for (Claims& c : entries)
      if (c.loader == &loader) return &c;
    return nullptr;
  }

  Claims& of(const WPGLoader& loader) {
    ++clock;
    Claims* slot = find(loader);
    if (slot == nullptr) {
      slot = &*std::min_element(entries.begin(), entries.end(), [](const Claims& a, const Claims& b) {
        // Entries others share are kept while any unshared one is left.
        if ((a.sharers != 0) != (b.sharers != 0)) return a.sharers == 0;
        return a.lastUse < b.lastUse;
      });
      restart(*slot, loader);
    } else if (slot->countSeen != loader.bitmapCount) {
      restart(*slot, loader);
    }
    slot->lastUse = clock;
    return *slot;
  }

  static void restart(Claims& c, const WPGLoader& loader) {
    if (c.shared != nullptr && c.shared->sharers != 0) --c.shared->sharers;
    const std::uint32_t sharers = c.loader == &loader ? c.sharers : 0;
    c = Claims{&loader, loader.bitmapCount, 0, 0, nullptr, sharers};
  }

  // The entry whose budget loader's bitmaps draw on.
  Claims& budgetOf(const WPGLoader& loader) {
    Claims& own = of(loader);
    return own.shared != nullptr ? *own.shared : own;
  }
};

thread_local ClaimTable table;

}  // namespace

void startLoadBudgets() { table = ClaimTable{}; }

bool claimBitmapPixels(const WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  if (!platform::graphics::pixelCountAllowed(width, height)) return false;
  const std::int64_t pixels = std::int64_t{width} * height;
  Claims& budget = table.budgetOf(loader);
  if (pixels > kPicturePixelBudget - budget.pixels) return false;
  budget.pixels += pixels;
  return true;
}

void returnBitmapPixels(const WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  Claims& budget = table.budgetOf(loader);
  budget.pixels = std::max<std::int64_t>(0, budget.pixels - std::int64_t{width} * height);
}

void countBitmap(WPGLoader& loader, std::uint32_t width, std::uint32_t height) {
  Claims& claims = table.of(loader);
  loader.bitmapCount += 1;
  loader.maxBitmapWidth =
      std::max(loader.maxBitmapWidth, static_cast<std::int32_t>(std::min<std::uint32_t>(width, INT32_MAX)));
  loader.maxBitmapHeight =
      std::max(loader.maxBitmapHeight, static_cast<std::int32_t>(std::min<std::uint32_t>(height, INT32_MAX)));
  claims.countSeen = loader.bitmapCount;
}

SharedPixelBudget::SharedPixelBudget(const WPGLoader& embedded, const WPGLoader& embedding)
    : embedded_(embedded) {
  Claims& outer = table.budgetOf(embedding);
  Claims& inner = table.of(embedded);
  if (&inner == &outer) return;
  if (inner.shared != nullptr && inner.shared->sharers != 0) --inner.shared->sharers;
  inner.shared = &outer;
  ++outer.sharers;
}

SharedPixelBudget::~SharedPixelBudget() {
  Claims* inner = table.find(embedded_);
  if (inner == nullptr || inner->shared == nullptr) return;
  if (inner->shared->sharers != 0) --inner->shared->sharers;
  inner->shared = nullptr;
}

}  // namespace glib
