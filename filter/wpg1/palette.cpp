// SPDX-License-Identifier: MIT
// The default palette of version-1 pictures and the ColorMap record.
#include <array>

#include "filter/stream/vstream.h"
#include "filter/wpg1/wpg1.h"

namespace glib {

namespace {

constexpr ARGB opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

constexpr ARGB rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return opaque((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
}

// The sixteen display colours first.
constexpr std::uint32_t kBase[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr std::uint8_t kGreys[16] = {0x00, 0x14, 0x20, 0x2C, 0x38, 0x45, 0x51, 0x61,
                                     0x71, 0x82, 0x92, 0xA2, 0xB6, 0xCB, 0xE3, 0xFF};

// Nine blocks of 24 entries, each going once around the colour wheel at
// five levels of its own.
constexpr std::uint8_t kBlockLevels[9][5] = {
    {0x00, 0x41, 0x7D, 0xBE, 0xFF}, {0x7D, 0x9E, 0xBE, 0xDF, 0xFF}, {0xB6, 0xC7, 0xDB, 0xEB, 0xFF},
    {0x00, 0x1C, 0x38, 0x55, 0x71}, {0x38, 0x45, 0x55, 0x61, 0x71}, {0x51, 0x59, 0x61, 0x69, 0x71},
    {0x00, 0x10, 0x20, 0x30, 0x41}, {0x20, 0x28, 0x30, 0x38, 0x41}, {0x2C, 0x30, 0x34, 0x3C, 0x41},
};

// Level numbers of (red, green, blue) at positions 0 to 23 of a block.
constexpr std::uint8_t kWheel[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

constexpr std::array<ARGB, 256> buildDefaultPalette() {
  std::array<ARGB, 256> p{};
  for (int i = 0; i < 16; ++i) p[i] = opaque(kBase[i]);
  for (int i = 0; i < 16; ++i) p[16 + i] = rgb(kGreys[i], kGreys[i], kGreys[i]);
  for (int block = 0; block < 9; ++block) {
    const std::uint8_t* levels = kBlockLevels[block];
    for (int pos = 0; pos < 24; ++pos) {
      p[32 + 24 * block + pos] =
          rgb(levels[kWheel[pos][0]], levels[kWheel[pos][1]], levels[kWheel[pos][2]]);
    }
  }
  for (int i = 248; i < 256; ++i) p[i] = opaque(0);
  return p;
}

}  // namespace

const std::array<ARGB, 256> kWpg1DefaultPalette = buildDefaultPalette();
static_assert(buildDefaultPalette()[32] == 0xFF0000FF && buildDefaultPalette()[40] == 0xFFFF0000);
static_assert(buildDefaultPalette()[61] == 0xFFFF7DDF && buildDefaultPalette()[96] == 0xFFB6FFB6);
static_assert(buildDefaultPalette()[136] == 0xFF713838);

void WPG1::handleColorMap() {
  const std::uint32_t start = stream->readWord();
  std::uint32_t end = stream->readWord();
  if (end > 256) end = 256;
  // Entries beyond 255 are left unread; the loop skips the rest of the record.
  for (std::uint32_t i = start; i < end; ++i) {
    const std::uint8_t r = stream->readByte();
    const std::uint8_t g = stream->readByte();
    const std::uint8_t b = stream->readByte();
    palette[i] = rgb(r, g, b);
  }
}

}  // namespace glib
