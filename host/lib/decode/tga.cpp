// SPDX-License-Identifier: MIT
#include "host/lib/decode/tga.h"

#include <vector>

#include "host/lib/decode/byte_reader.h"
#include "host/lib/decode/reduced_rows.h"

namespace host {
namespace {

enum TgaImageType : std::uint8_t {
  kColorMapped = 1,
  kTrueColor = 2,
  kGrey = 3,
  kRleColorMapped = 9,
  kRleTrueColor = 10,
  kRleGrey = 11,
};

constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopToBottom = 0x20;
constexpr std::uint8_t kAlphaBitsMask = 0x0F;
constexpr std::uint8_t kRlePacketRun = 0x80;

std::uint32_t expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }

// One colour value of a true-colour pixel or colour-map entry. Many writers
// leave the alpha byte of 32-bit data zero, so it only counts when the
// descriptor says the pixel carries alpha bits.
std::uint32_t readColor(ByteReader& in, unsigned bits, bool hasAlpha) {
  switch (bits) {
    case 15:
    case 16: {
      const std::uint32_t v = in.u16();
      return argb(0xFF, expand5((v >> 10) & 0x1F), expand5((v >> 5) & 0x1F), expand5(v & 0x1F));
    }
    case 24: {
      const std::uint32_t b = in.u8(), g = in.u8(), r = in.u8();
      return argb(0xFF, r, g, b);
    }
    case 32: {
      const std::uint32_t b = in.u8(), g = in.u8(), r = in.u8(), a = in.u8();
      return argb(hasAlpha ? a : 0xFF, r, g, b);
    }
    default: return 0;
  }
}

}  // namespace

std::optional<PixelBlock> decodeTga(std::span<const std::uint8_t> data, const PixelLimits& limits) {
  ByteReader in(data);
  const std::uint8_t idLength = in.u8();
  const std::uint8_t mapType = in.u8();
  const std::uint8_t imageType = in.u8();
  const std::uint16_t mapFirst = in.u16();
  const std::uint16_t mapLength = in.u16();
  const std::uint8_t mapEntryBits = in.u8();
  in.skip(4);  // origin
  const std::uint16_t width = in.u16();
  const std::uint16_t height = in.u16();
  const std::uint8_t depth = in.u8();
  const std::uint8_t descriptor = in.u8();
  if (in.shortRead() || mapType > 1) return std::nullopt;

  const bool rle = imageType >= kRleColorMapped;
  const std::uint8_t baseType = rle ? imageType - 8 : imageType;
  const bool hasAlpha = (descriptor & kAlphaBitsMask) >= 8;
  switch (baseType) {
    case kColorMapped:
      if (mapType != 1 || (depth != 8 && depth != 16)) return std::nullopt;
      if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32) {
        return std::nullopt;
      }
      break;
    case kTrueColor:
      if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return std::nullopt;
      break;
    case kGrey:
      if (depth != 8 && depth != 16) return std::nullopt;
      break;
    default: return std::nullopt;
  }

  in.skip(idLength);
  std::vector<std::uint32_t> map;
  if (mapType == 1) {
    // A map present in a true-colour picture is skipped, not used.
    if (baseType == kColorMapped) {
      map.reserve(mapLength);
      for (unsigned i = 0; i < mapLength; ++i) map.push_back(readColor(in, mapEntryBits, hasAlpha));
    } else {
      in.skip(std::size_t(mapLength) * ((mapEntryBits + 7u) / 8u));
    }
    if (in.shortRead()) return std::nullopt;
  }

  RowTarget target;
  if (!target.make(width, height, limits)) return std::nullopt;
  std::optional<PixelBlock>& block = target.block;
  std::optional<ReducedRows>& reduced = target.reduced;
  std::uint32_t* reducedRow = reduced ? reduced->row() : nullptr;

  auto readPixel = [&]() -> std::uint32_t {
    switch (baseType) {
      case kColorMapped: {
        const unsigned index = depth == 8 ? in.u8() : in.u16();
        // Indices outside the map stay transparent rather than fail the picture.
        if (index < mapFirst || index - mapFirst >= map.size()) return 0;
        return map[index - mapFirst];
      }
      case kGrey: {
        const std::uint32_t v = in.u8();
        const std::uint32_t a = depth == 16 ? in.u8() : 0xFF;
        return argb(a, v, v, v);
      }
      default: return readColor(in, depth, hasAlpha);
    }
  };

  const std::size_t total = std::size_t(width) * height;
  const bool bottomUp = (descriptor & kTopToBottom) == 0;
  const bool rightToLeft = (descriptor & kRightToLeft) != 0;
  auto store = [&](std::size_t n, std::uint32_t value) {
    const auto fileRow = static_cast<std::int32_t>(n / width);
    const auto fileCol = static_cast<std::int32_t>(n % width);
    const std::int32_t y = bottomUp ? height - 1 - fileRow : fileRow;
    const std::int32_t x = rightToLeft ? width - 1 - fileCol : fileCol;
    if (!reduced) {
      block->at(x, y) = value;
      return;
    }
    // Rows come whole and in order, top down or bottom up.
    reducedRow[x] = value;
    if (fileCol == width - 1) reduced->add(y, reducedRow);
  };

  std::size_t n = 0;
  while (n < total) {
    if (!rle) {
      store(n++, readPixel());
    } else {
      // Packets may run across rows; a packet longer than what is left of the
      // picture is cut at its end.
      const std::uint8_t header = in.u8();
      const std::size_t count = (header & 0x7Fu) + 1u;
      if (header & kRlePacketRun) {
        const std::uint32_t value = readPixel();
        for (std::size_t i = 0; i < count && n < total; ++i) store(n++, value);
      } else {
        for (std::size_t i = 0; i < count && n < total; ++i) store(n++, readPixel());
      }
    }
    if (in.shortRead()) return std::nullopt;
  }
  return target.take();
}

}  // namespace host
