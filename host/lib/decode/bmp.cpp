// SPDX-License-Identifier: MIT
#include "host/lib/decode/bmp.h"

#include <algorithm>
#include <array>
#include <bit>

#include "host/lib/decode/byte_reader.h"
#include "host/lib/decode/reduced_rows.h"

namespace host {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kMaskOffset = kFileHeaderSize + 40;

enum HeaderSize : std::uint32_t {
  kCoreHeader = 12,
  kInfoHeader = 40,
  kInfoHeaderRgbMasks = 52,
  kInfoHeaderAllMasks = 56,
  kOs2Header = 64,
  kV4Header = 108,
  kV5Header = 124,
};

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kAlphaBitfields = 6,
};

// One colour channel of a 16- or 32-bit pixel: the bits of its mask, widened
// to 8 bits.
class Channel {
 public:
  Channel() = default;
  explicit Channel(std::uint32_t mask)
      : mask_(mask),
        shift_(mask == 0 ? 0 : unsigned(std::countr_zero(mask))),
        max_(mask >> shift_) {}

  bool present() const { return max_ != 0; }
  std::uint32_t read(std::uint32_t pixel, std::uint32_t absent) const {
    if (max_ == 0) return absent;
    const std::uint64_t v = (pixel & mask_) >> shift_;
    return static_cast<std::uint32_t>((v * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_ = 0;
  unsigned shift_ = 0;
  std::uint32_t max_ = 0;
};

struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  unsigned bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::size_t paletteAt = 0;
  unsigned paletteEntry = 4;  // bytes: blue, green, red and (not OS/2 1.x) a spare one
  std::size_t pixelsAt = 0;
  Channel red, green, blue, alpha;
};

bool isInfoHeader(std::uint32_t size) {
  switch (size) {
    case kInfoHeader:
    case kInfoHeaderRgbMasks:
    case kInfoHeaderAllMasks:
    case kOs2Header:
    case kV4Header:
    case kV5Header: return true;
    default: return false;
  }
}

bool readLayout(std::span<const std::uint8_t> data, Layout& out) {
  ByteReader in(data);
  if (in.u8() != 'B' || in.u8() != 'M') return false;
  in.skip(8);  // file size and two reserved words, which writers fill carelessly
  out.pixelsAt = in.u32();
  const std::uint32_t headerSize = in.u32();
  std::uint16_t planes = 0;
  if (headerSize == kCoreHeader) {
    out.width = in.u16();
    out.height = in.u16();
    planes = in.u16();
    out.bits = in.u16();
    out.paletteEntry = 3;
  } else if (isInfoHeader(headerSize)) {
    out.width = static_cast<std::int32_t>(in.u32());
    const auto height = static_cast<std::int32_t>(in.u32());
    planes = in.u16();
    out.bits = in.u16();
    out.compression = in.u32();
    in.skip(12);  // image size and resolution
    out.colorsUsed = in.u32();
    out.topDown = height < 0;
    out.height = out.topDown ? -std::int64_t{height} : height;
    // OS/2 2.x numbers its own codings 3 and 4 (Huffman, 24-bit runs).
    if (headerSize == kOs2Header && out.compression > kRle4) return false;
  } else {
    return false;
  }
  out.paletteAt = kFileHeaderSize + headerSize;
  if (in.shortRead() || planes != 1) return false;

  const bool masked = out.compression == kBitfields || out.compression == kAlphaBitfields;
  if (masked) {
    // The masks follow the 40-byte header, or are its later forms' fields.
    in.seek(kMaskOffset);
    out.red = Channel(in.u32());
    out.green = Channel(in.u32());
    out.blue = Channel(in.u32());
    const bool alphaMask = headerSize >= kInfoHeaderAllMasks || out.compression == kAlphaBitfields;
    if (alphaMask) out.alpha = Channel(in.u32());
    if (headerSize == kInfoHeader) out.paletteAt += alphaMask ? 16 : 12;
    if (in.shortRead()) return false;
  } else if (out.bits == 16) {
    out.red = Channel(0x7C00), out.green = Channel(0x03E0), out.blue = Channel(0x001F);
  } else if (out.bits == 32) {
    out.red = Channel(0xFF0000), out.green = Channel(0xFF00), out.blue = Channel(0xFF);
    out.alpha = Channel(0xFF000000);
  }

  switch (out.compression) {
    case kRgb:
      return out.bits == 1 || out.bits == 4 || out.bits == 8 || out.bits == 16 || out.bits == 24 ||
             out.bits == 32;
    case kRle8:
    case kRle4:
      // Run-length pictures are always stored bottom-up.
      return out.bits == (out.compression == kRle8 ? 8u : 4u) && !out.topDown;
    case kBitfields:
    case kAlphaBitfields: return out.bits == 16 || out.bits == 32;
    default: return false;  // embedded JPEG or PNG, and codes no writer uses
  }
}

struct Palette {
  std::array<std::uint32_t, 256> colors{};
  std::size_t count = 0;

  // Indices beyond the palette stay transparent rather than fail the picture.
  std::uint32_t operator[](unsigned index) const { return index < count ? colors[index] : 0; }
};

bool readPalette(std::span<const std::uint8_t> data, const Layout& layout, Palette& out) {
  if (layout.bits > 8) return true;
  const std::size_t most = std::size_t{1} << layout.bits;
  out.count = layout.colorsUsed == 0 || layout.colorsUsed > most ? most : layout.colorsUsed;
  // Writers that leave the count 0 may still write a shorter palette: it
  // ends where the pixels begin.
  if (layout.pixelsAt > layout.paletteAt) {
    out.count = std::min(out.count, (layout.pixelsAt - layout.paletteAt) / layout.paletteEntry);
  }
  ByteReader in(data);
  in.seek(layout.paletteAt);
  for (std::size_t i = 0; i < out.count; ++i) {
    const std::uint32_t b = in.u8(), g = in.u8(), r = in.u8();
    if (layout.paletteEntry == 4) in.skip(1);
    out.colors[i] = argb(0xFF, r, g, b);
  }
  return !in.shortRead();
}

std::uint32_t littleEndian(const std::uint8_t* p, unsigned bytes) {
  std::uint32_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
  return v;
}

// Plain rows, each padded to four bytes. The last row's padding may be
// missing, as some writers leave it out; anything else missing refuses
// the file before a block is made for it.
std::optional<PixelBlock> decodePlain(std::span<const std::uint8_t> data, const Layout& layout,
                                      const Palette& palette, const PixelLimits& limits) {
  const std::size_t rowBits = std::size_t(layout.width) * layout.bits;
  const std::size_t stride = (rowBits + 31) / 32 * 4;
  const std::size_t need = stride * std::size_t(layout.height - 1) + (rowBits + 7) / 8;
  if (layout.pixelsAt > data.size() || data.size() - layout.pixelsAt < need) return std::nullopt;
  RowTarget target;
  if (!target.make(layout.width, layout.height, limits)) return std::nullopt;

  const auto width = static_cast<std::int32_t>(layout.width);
  const auto height = static_cast<std::int32_t>(layout.height);
  const unsigned bytes = layout.bits / 8;
  const auto fileRowAt = [&](std::int32_t fileRow) {
    return data.data() + layout.pixelsAt + std::size_t(fileRow) * stride;
  };
  // Many writers leave the fourth byte of 32-bit pixels zero: alpha counts
  // only when some pixel has any. A reduced picture cannot mend its rows
  // afterwards, so it looks first.
  bool anyAlpha = false;
  if (target.reduced && layout.alpha.present()) {
    for (std::int32_t fileRow = 0; fileRow < height && !anyAlpha; ++fileRow) {
      for (std::int32_t x = 0; x < width && !anyAlpha; ++x) {
        anyAlpha = layout.alpha.read(
                       littleEndian(fileRowAt(fileRow) + std::size_t(x) * bytes, bytes), 0xFF) != 0;
      }
    }
  }
  const std::uint32_t opaque = target.reduced && !anyAlpha ? 0xFF000000u : 0;
  for (std::int32_t fileRow = 0; fileRow < height; ++fileRow) {
    const std::uint8_t* src = fileRowAt(fileRow);
    const std::int32_t y = layout.topDown ? fileRow : height - 1 - fileRow;
    std::uint32_t* out = target.reduced ? target.reduced->row() : target.block->row(y);
    for (std::int32_t x = 0; x < width; ++x) {
      if (layout.bits <= 8) {
        const std::size_t bit = std::size_t(x) * layout.bits;
        const unsigned shift = 8 - layout.bits - unsigned(bit % 8);
        out[x] = palette[(src[bit / 8] >> shift) & ((1u << layout.bits) - 1u)];
      } else if (layout.bits == 24) {
        const std::uint8_t* p = src + std::size_t(x) * 3;
        out[x] = argb(0xFF, p[2], p[1], p[0]);
      } else {
        const std::uint32_t v = littleEndian(src + std::size_t(x) * bytes, bytes);
        const std::uint32_t a = layout.alpha.read(v, 0xFF);
        anyAlpha = anyAlpha || (layout.alpha.present() && a != 0);
        out[x] = argb(a, layout.red.read(v, 0), layout.green.read(v, 0), layout.blue.read(v, 0)) |
                 opaque;
      }
    }
    if (target.reduced) target.reduced->add(y, out);
  }
  if (target.block && layout.alpha.present() && !anyAlpha) {
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) target.block->at(x, y) |= 0xFF000000u;
    }
  }
  return target.take();
}

// 4- and 8-bit runs. Pixels that the codes skip (by a move or by ending a
// line early) stay transparent; data that ends without its end code ends
// the picture there.
std::optional<PixelBlock> decodeRuns(std::span<const std::uint8_t> data, const Layout& layout,
                                     const Palette& palette, const PixelLimits& limits) {
  if (layout.pixelsAt > data.size()) return std::nullopt;
  RowTarget target;
  if (!target.make(layout.width, layout.height, limits)) return std::nullopt;
  const bool four = layout.compression == kRle4;
  const std::int64_t width = layout.width, height = layout.height;
  std::int64_t x = 0, y = 0;  // y counts rows from the bottom
  // A reduced picture collects the row being coded and hands it over when
  // the codes leave it (rows only go up).
  std::uint32_t* reducedRow = target.reduced ? target.reduced->row() : nullptr;
  auto put = [&](unsigned index) {
    if (x < width && y < height) {
      if (reducedRow != nullptr) {
        reducedRow[x] = palette[index];
      } else {
        target.block->at(static_cast<std::int32_t>(x), static_cast<std::int32_t>(height - 1 - y)) =
            palette[index];
      }
    }
    ++x;
  };
  auto leaveRow = [&] {
    if (reducedRow == nullptr || y >= height) return;
    target.reduced->add(static_cast<std::int32_t>(height - 1 - y), reducedRow);
    reducedRow = target.reduced->row();
  };
  ByteReader in(data.subspan(layout.pixelsAt));
  while (y < height) {
    const unsigned count = in.u8(), code = in.u8();
    if (in.shortRead()) break;
    if (count > 0) {
      // A run: one index, or two alternating ones in 4-bit pictures.
      for (unsigned i = 0; i < count && x < width; ++i)
        put(!four ? code : i % 2 ? code & 15 : code >> 4);
    } else if (code == 0) {  // end of line
      leaveRow();
      x = 0;
      ++y;
    } else if (code == 1) {  // end of picture
      break;
    } else if (code == 2) {  // move right and up
      const unsigned right = in.u8(), up = in.u8();
      if (up > 0) leaveRow();
      x += right;
      y += up;
    } else {
      // code literal indices, padded to a 16-bit boundary.
      const unsigned bytes = four ? (code + 1) / 2 : code;
      std::uint8_t byte = 0;
      for (unsigned i = 0; i < code; ++i) {
        if (!four) {
          put(in.u8());
        } else {
          if (i % 2 == 0) byte = in.u8();
          put(i % 2 ? byte & 15u : byte >> 4u);
        }
      }
      if (bytes % 2) in.skip(1);
    }
  }
  leaveRow();
  return target.take();
}

}  // namespace

std::optional<PixelBlock> decodeBmp(std::span<const std::uint8_t> data, const PixelLimits& limits) {
  Layout layout;
  if (!readLayout(data, layout)) return std::nullopt;
  // Refused before anything is reckoned with the size, unless it can be
  // reduced: the size it is drawn at is known and the absolute caps hold.
  if (!limits.fits(layout.width, layout.height) &&
      (limits.drawnPixels <= 0 || !PixelLimits{}.fits(layout.width, layout.height))) {
    limits.admit(layout.width, layout.height);
    return std::nullopt;
  }
  Palette palette;
  if (!readPalette(data, layout, palette)) return std::nullopt;
  if (layout.compression == kRle8 || layout.compression == kRle4) {
    return decodeRuns(data, layout, palette, limits);
  }
  return decodePlain(data, layout, palette, limits);
}

}  // namespace host
