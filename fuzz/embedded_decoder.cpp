// SPDX-License-Identifier: MIT
// One of the host's decoders of embedded pictures (chosen when the target is
// built, as OWPG_FUZZ_DECODER), run on the raw bytes a capsule would hand
// it. The picture limit is lowered so that each run spends its time
// decoding, not filling a block of 2^26 pixels; the limit itself has its
// tests at the edge. A second run under a tiny budget takes the reduced
// decoding of whatever is larger.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/lib/decode/bmp.h"
#include "host/lib/decode/jpeg.h"
#include "host/lib/decode/pcx.h"
#include "host/lib/decode/png.h"
#include "host/lib/decode/tga.h"
#include "host/lib/decode/xbm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const host::PixelLimits limits{.maxPixels = std::int64_t{1} << 22};
  const auto block = host::OWPG_FUZZ_DECODER(input, limits);
  // Whatever is decoded has a size the limits admit.
  if (block && !limits.admit(block->width(), block->height())) std::abort();
  // Drawn small under a small budget: what is larger is decoded reduced.
  const host::PixelLimits small{.maxPixels = 1024, .drawnPixels = 64};
  const auto reduced = host::OWPG_FUZZ_DECODER(input, small);
  if (reduced && !small.admit(reduced->width(), reduced->height())) std::abort();
  return 0;
}
