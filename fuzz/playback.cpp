// SPDX-License-Identifier: MIT
// Playback of whatever a load recorded: the recorded operations drawn into a
// small raster, so every kind of operation a file can produce is played.
#include <algorithm>

#include "fuzz/load_target.h"
#include "platform/graphics/playback.h"

namespace {

// Large enough to reach every rasteriser path, small enough to stay fast.
constexpr int kMaxSide = 128;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzing::usableInput(size)) return 0;
  wpgtest::HostFixture host(wpgtest::Bytes(data, data + size));
  if (fuzzing::load(host) != glib::RCOK) return 0;
  glib::LayerRecord* layer = host.layer(0);
  const int width = std::clamp(layer->raster.width, 1, kMaxSide);
  const int height = std::clamp(layer->raster.height, 1, kMaxSide);
  platform::graphics::renderToArgb(layer->raster.image->native(), width, height, 0xFFFFFFFFu);
  return 0;
}
