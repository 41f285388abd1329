// SPDX-License-Identifier: MIT
// The SVG writer over whatever a load recorded: every kind of operation a
// file can produce written as SVG (text as text and as outlines by turns),
// into a sink that only counts.
#include "fuzz/load_target.h"
#include "platform/svg/svg_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzing::usableInput(size)) return 0;
  wpgtest::HostFixture host(wpgtest::Bytes(data, data + size));
  if (fuzzing::load(host) != glib::RCOK) return 0;
  glib::LayerRecord* layer = host.layer(0);
  platform::graphics::SvgOptions options;
  options.textAsPaths = (data[size - 1] & 1) != 0;
  std::size_t bytes = 0;
  platform::graphics::writeSvg(
      layer->raster.image->native(), fuzzing::outputSide(layer->raster.width),
      fuzzing::outputSide(layer->raster.height), options, [&bytes](const char*, std::size_t n) {
        bytes += n;
        return true;
      });
  return 0;
}
