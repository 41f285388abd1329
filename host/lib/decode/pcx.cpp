// SPDX-License-Identifier: MIT
#include "host/lib/decode/pcx.h"

#include <array>
#include <vector>

#include "host/lib/decode/byte_reader.h"
#include "host/lib/decode/reduced_rows.h"

namespace host {
namespace {

constexpr std::uint8_t kManufacturer = 0x0A;
constexpr std::uint8_t kEncodingRle = 1;
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kHeaderPaletteOffset = 16;
// A 256-colour picture ends with a marker byte and 256 RGB triples.
constexpr std::uint8_t kVgaPaletteMarker = 0x0C;
constexpr std::size_t kVgaPaletteSize = 1 + 256 * 3;
constexpr std::uint8_t kRunMarker = 0xC0;

// Expands the run-length stream into whole scan lines; runs may cross from
// one line into the next.
class ScanLineReader {
 public:
  ScanLineReader(ByteReader& in, bool rle) : in_(in), rle_(rle) {}

  bool read(std::vector<std::uint8_t>& line) {
    std::size_t i = 0;
    while (i < line.size()) {
      if (runLeft_ == 0) {
        // A run of length zero stores nothing and the next packet follows.
        const std::uint8_t b = in_.u8();
        if (rle_ && (b & kRunMarker) == kRunMarker) {
          runLeft_ = b & ~kRunMarker;
          runValue_ = in_.u8();
        } else {
          runLeft_ = 1;
          runValue_ = b;
        }
        if (in_.shortRead()) return false;
        continue;
      }
      line[i++] = runValue_;
      --runLeft_;
    }
    return true;
  }

 private:
  ByteReader& in_;
  bool rle_;
  unsigned runLeft_ = 0;
  std::uint8_t runValue_ = 0;
};

}  // namespace

std::optional<PixelBlock> decodePcx(std::span<const std::uint8_t> data, const PixelLimits& limits) {
  if (data.size() < kHeaderSize) return std::nullopt;
  ByteReader in(data);
  const std::uint8_t manufacturer = in.u8();
  in.skip(1);  // version
  const std::uint8_t encoding = in.u8();
  const std::uint8_t bits = in.u8();
  const std::uint16_t xMin = in.u16(), yMin = in.u16(), xMax = in.u16(), yMax = in.u16();
  in.seek(65);
  const std::uint8_t planes = in.u8();
  const std::uint16_t bytesPerLine = in.u16();
  if (manufacturer != kManufacturer || encoding > kEncodingRle) return std::nullopt;
  if (xMax < xMin || yMax < yMin) return std::nullopt;
  const std::int32_t width = xMax - xMin + 1;
  const std::int32_t height = yMax - yMin + 1;

  const bool trueColor = bits == 8 && (planes == 3 || planes == 4);
  const bool indexed =
      (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 && bits * planes <= 8;
  if (!trueColor && !indexed) return std::nullopt;
  if (std::int64_t{bytesPerLine} * 8 < std::int64_t{width} * bits) return std::nullopt;

  std::array<std::uint32_t, 256> palette{};
  if (trueColor) {
    // no palette
  } else if (bits == 1 && planes == 1) {
    // Monochrome files often carry junk in the header palette.
    palette[0] = kOpaqueBlack;
    palette[1] = kOpaqueWhite;
  } else if (bits * planes <= 4) {
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint8_t* rgb = data.data() + kHeaderPaletteOffset + i * 3;
      palette[i] = argb(0xFF, rgb[0], rgb[1], rgb[2]);
    }
  } else if (data.size() >= kHeaderSize + kVgaPaletteSize &&
             data[data.size() - kVgaPaletteSize] == kVgaPaletteMarker) {
    const std::uint8_t* rgb = data.data() + data.size() - kVgaPaletteSize + 1;
    for (std::size_t i = 0; i < 256; ++i) {
      palette[i] = argb(0xFF, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    }
  } else {
    // 8-bit data without its palette reads as grey levels.
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = argb(0xFF, i, i, i);
  }

  RowTarget target;
  if (!target.make(width, height, limits)) return std::nullopt;
  std::optional<PixelBlock>& block = target.block;
  std::optional<ReducedRows>& reduced = target.reduced;

  in.seek(kHeaderSize);
  ScanLineReader lines(in, encoding == kEncodingRle);
  std::vector<std::uint8_t> line(std::size_t(planes) * bytesPerLine);
  for (std::int32_t y = 0; y < height; ++y) {
    if (!lines.read(line)) return std::nullopt;
    std::uint32_t* out = reduced ? reduced->row() : block->row(y);
    for (std::int32_t x = 0; x < width; ++x) {
      if (trueColor) {
        const std::uint32_t r = line[x], g = line[bytesPerLine + x], b = line[2 * bytesPerLine + x];
        const std::uint32_t a = planes == 4 ? line[3 * std::size_t(bytesPerLine) + x] : 0xFF;
        out[x] = argb(a, r, g, b);
        continue;
      }
      // Plane p supplies bits p*bits .. p*bits+bits-1 of the colour index.
      unsigned index = 0;
      const std::size_t bitPos = std::size_t(x) * bits;
      for (unsigned p = 0; p < planes; ++p) {
        const std::uint8_t byte = line[p * std::size_t(bytesPerLine) + bitPos / 8];
        const unsigned shift = 8 - bits - unsigned(bitPos % 8);
        index |= ((byte >> shift) & ((1u << bits) - 1u)) << (p * bits);
      }
      out[x] = palette[index];
    }
    if (reduced) reduced->add(y, out);
  }
  return target.take();
}

}  // namespace host
