// SPDX-License-Identifier: MIT
// Playback of whatever a load recorded: the recorded operations drawn into a
// small raster, so every kind of operation a file can produce is played.
#include "platform/playback/playback.h"
#include "fuzz/load_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzing::usableInput(size)) return 0;
  wpgtest::HostFixture host(wpgtest::Bytes(data, data + size));
  if (fuzzing::load(host) != glib::RCOK) return 0;
  glib::LayerRecord* layer = host.layer(0);
  const int width = fuzzing::outputSide(layer->raster.width);
  const int height = fuzzing::outputSide(layer->raster.height);
  platform::graphics::renderToArgb(layer->raster.image->native(), width, height, 0xFFFFFFFFu);
  return 0;
}
