// SPDX-License-Identifier: MIT
// Colours of version-2 pictures: the two channel widths, the palette records
// and the pen and brush background colour records.
#include <algorithm>
#include <cstdint>

#include "filter/stream/vstream.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

constexpr std::uint32_t kPaletteSize = 256;

ARGB argb(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t transparency) {
  return ((255u - transparency) << 24) | (red << 16) | (green << 8) | blue;
}

}  // namespace

ARGB WPG2::readColor() {
  const std::uint32_t red = stream->readByte();
  const std::uint32_t green = stream->readByte();
  const std::uint32_t blue = stream->readByte();
  const std::uint32_t transparency = stream->readByte();
  return argb(red, green, blue, transparency);
}

ARGB WPG2::readWideColor() {
  const std::uint32_t red = stream->readWord() >> 8;
  const std::uint32_t green = stream->readWord() >> 8;
  const std::uint32_t blue = stream->readWord() >> 8;
  const std::uint32_t transparency = stream->readWord() >> 8;
  return argb(red, green, blue, transparency);
}

void WPG2::handlePalette(bool wideChannels) {
  const std::uint32_t first = stream->readWord();
  // Entries beyond the table are left unread; the record loop skips them.
  const std::uint32_t end = std::min<std::uint32_t>(stream->readWord(), kPaletteSize);
  for (std::uint32_t i = first; i < end; ++i)
    palette[i] = wideChannels ? readWideColor() : readColor();
}

void WPG2::handlePenColor(bool wideChannels) {
  attributes.penColor = wideChannels ? readWideColor() : readColor();
}

void WPG2::handleBrushBackColor(bool wideChannels) {
  attributes.brushBackColor = wideChannels ? readWideColor() : readColor();
}

}  // namespace glib
