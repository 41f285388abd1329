// SPDX-License-Identifier: MIT
// Embedded pictures larger than their budget but drawn small: decoded at a
// fraction of their size, row by row, instead of left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/decode/reduced_rows.h"
#include "host/lib/picture_decoder.h"
#include "platform/graphics/premultiply.h"
#include "tests/host/picture_files.h"
#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;
using wpgtest::u16;
using wpgtest::u8;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kHalfWhite = 0x80FFFFFF;

// A picture of four quadrants, top left, top right, bottom left, bottom
// right; 600 x 400 splits at a box edge across (x 300 is 20 boxes of 15)
// and inside one down (y 200 falls in the box of rows 195 to 209).
constexpr std::int32_t kWidth = 600, kHeight = 400;
struct Quadrants {
  std::uint32_t tl = kRed, tr = kGreen, bl = kBlue, br = kWhite;
  std::uint32_t at(std::int32_t x, std::int32_t y) const {
    return y < kHeight / 2 ? (x < kWidth / 2 ? tl : tr) : (x < kWidth / 2 ? bl : br);
  }
  unsigned index(std::int32_t x, std::int32_t y) const {
    return (y < kHeight / 2 ? 0 : 2) + (x < kWidth / 2 ? 0 : 1);
  }
};

// The premultiplied average of na pixels a and nb pixels b.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t na, std::uint32_t nb) {
  a = platform::graphics::premultiply(a), b = platform::graphics::premultiply(b);
  std::uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const std::uint32_t sum = ((a >> shift) & 0xFF) * na + ((b >> shift) & 0xFF) * nb;
    out |= ((sum + (na + nb) / 2) / (na + nb)) << shift;
  }
  return out;
}

Bytes pngOf(const Quadrants& q, int colorType, bool interlaced = false) {
  hosttest::PngSpec spec;
  spec.width = kWidth, spec.height = kHeight, spec.colorType = colorType;
  spec.interlaced = interlaced;
  if (colorType == 3) spec.palette = {q.tl, q.tr, q.bl, q.br};
  for (std::int32_t y = 0; y < kHeight; ++y) {
    Bytes row;
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const std::uint32_t c = q.at(x, y);
      if (colorType == 3) {
        u8(row, std::uint8_t(q.index(x, y)));
        continue;
      }
      u8(row, std::uint8_t(c >> 16)), u8(row, std::uint8_t(c >> 8)), u8(row, std::uint8_t(c));
      if (colorType == 6) u8(row, std::uint8_t(c >> 24));
    }
    spec.rows.push_back(row);
  }
  return hosttest::pngFile(spec);
}

// 24- or 32-bit rows, bottom row first; zeroAlpha writes the fourth byte 0
// as many writers do.
Bytes bmpOf(const Quadrants& q, std::uint16_t bits, bool zeroAlpha = false) {
  hosttest::BmpSpec spec;
  spec.width = kWidth, spec.height = kHeight, spec.bits = bits;
  for (std::int32_t y = kHeight - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const std::uint32_t c = q.at(x, y);
      u8(spec.pixels, std::uint8_t(c)), u8(spec.pixels, std::uint8_t(c >> 8));
      u8(spec.pixels, std::uint8_t(c >> 16));
      if (bits == 32) u8(spec.pixels, zeroAlpha ? 0 : std::uint8_t(c >> 24));
    }
  }
  return hosttest::bmpFile(spec);
}

// 8-bit runs of at most 255, a line ended by its code.
Bytes bmpRunsOf(const Quadrants& q) {
  hosttest::BmpSpec spec;
  spec.width = kWidth, spec.height = kHeight, spec.bits = 8, spec.compression = 1;
  spec.palette = {q.tl, q.tr, q.bl, q.br};
  for (std::int32_t y = kHeight - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < kWidth; x += kWidth / 4) {
      u8(spec.pixels, kWidth / 4), u8(spec.pixels, std::uint8_t(q.index(x, y)));
    }
    u8(spec.pixels, 0), u8(spec.pixels, 0);
  }
  u8(spec.pixels, 0), u8(spec.pixels, 1);
  return hosttest::bmpFile(spec);
}

// Bottom-up plain 24-bit, or top-down runs (packets of at most 128 that
// cross rows).
Bytes tgaOf(const Quadrants& q, bool runs) {
  Bytes b = hosttest::tgaHeader(runs ? 10 : 2, kWidth, kHeight, 24, runs ? 0x20 : 0);
  std::vector<std::uint32_t> pixels;
  for (std::int32_t i = 0; i < kHeight; ++i) {
    const std::int32_t y = runs ? i : kHeight - 1 - i;
    for (std::int32_t x = 0; x < kWidth; ++x) pixels.push_back(q.at(x, y));
  }
  if (!runs) {
    for (std::uint32_t c : pixels) hosttest::bgr(b, c);
    return b;
  }
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t n = 1;
    while (n < 128 && i + n < pixels.size() && pixels[i + n] == pixels[i]) ++n;
    u8(b, std::uint8_t(0x80 | (n - 1)));
    hosttest::bgr(b, pixels[i]);
    i += n;
  }
  return b;
}

Bytes pcxOf(const Quadrants& q) {
  Bytes b = hosttest::pcxHeader(8, 3, kWidth, kHeight, kWidth, 0);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (int shift : {16, 8, 0}) {
      for (std::int32_t x = 0; x < kWidth; ++x) u8(b, std::uint8_t(q.at(x, y) >> shift));
    }
  }
  return b;
}

Bytes xbmOf(const Quadrants& q) {
  std::string text = "#define q_width 600\n#define q_height 400\nstatic char q_bits[] = {";
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; x += 8) {
      unsigned byte = 0;  // the lowest bit is the leftmost pixel
      for (int bit = 0; bit < 8; ++bit) byte |= unsigned(q.at(x + bit, y) == kBlack) << bit;
      text += std::to_string(byte) + ",";
    }
  }
  text += "};\n";
  return Bytes(text.begin(), text.end());
}

// Every format whose decoder reads rows: 600 x 400 under a budget of
// 10,000 pixels, drawn at 1,000, is decoded at a fifteenth (40 x 27) with
// the quadrants' colours, a box across two of them averaged, and the last
// row of boxes (10 rows of the picture) as full as the others.
TEST(ReducedDecoding, EachFormatDecodesALargePictureDrawnSmallAtAFraction) {
  const Quadrants plain, translucent{.br = kHalfWhite};
  const Quadrants bw{.tl = kBlack, .tr = kWhite, .bl = kWhite, .br = kBlack};
  const struct {
    const char* name;
    std::uint32_t id;
    Bytes file;
    Quadrants colours;
  } cases[] = {
      {"PNG, RGB", host::kFormatUnknown, pngOf(plain, 2), plain},
      {"PNG, RGBA", host::kFormatUnknown, pngOf(translucent, 6), translucent},
      {"PNG, palette with tRNS", host::kFormatUnknown, pngOf(translucent, 3), translucent},
      {"PNG, interlaced", host::kFormatUnknown, pngOf(translucent, 6, true), translucent},
      {"BMP, 24-bit", host::kFormatUnknown, bmpOf(plain, 24), plain},
      {"BMP, 32-bit with alpha", host::kFormatUnknown, bmpOf(translucent, 32), translucent},
      {"BMP, 32-bit, alpha bytes zero", host::kFormatUnknown, bmpOf(plain, 32, true), plain},
      {"BMP, 8-bit runs", host::kFormatUnknown, bmpRunsOf(plain), plain},
      {"TGA, bottom-up", host::kFormatTga, tgaOf(plain, false), plain},
      {"TGA, runs", host::kFormatTga, tgaOf(plain, true), plain},
      {"PCX", host::kFormatPcx, pcxOf(plain), plain},
      {"XBM", host::kFormatXbm, xbmOf(bw), bw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::PixelLimits::Refusal refused;
    const host::PixelLimits limits{.maxPixels = 10000, .drawnPixels = 1000, .refused = &refused};
    const auto block = host::decodeEmbedded(c.file, c.id, limits);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->width(), 40);
    EXPECT_EQ(block->height(), 27);
    EXPECT_TRUE(block->premultiplied());
    EXPECT_EQ(refused.width, 0) << "not reported as refused";
    const Quadrants& q = c.colours;
    const auto pm = [](std::uint32_t argb) { return platform::graphics::premultiply(argb); };
    const struct {
      std::int32_t x, y;
      std::uint32_t want;
    } probes[] = {
        {0, 0, pm(q.tl)},
        {19, 12, pm(q.tl)},
        {20, 0, pm(q.tr)},
        {39, 12, pm(q.tr)},
        {0, 14, pm(q.bl)},
        {19, 26, pm(q.bl)},
        {20, 14, pm(q.br)},
        {39, 26, pm(q.br)},
        {5, 13, mix(q.tl, q.bl, 5, 10)},
        {30, 13, mix(q.tr, q.br, 5, 10)},
    };
    for (const auto& p : probes) {
      EXPECT_EQ(block->at(p.x, p.y), p.want) << "box (" << p.x << ", " << p.y << ")";
    }
  }
}

// The factor: the smallest whose block the budget admits, raised while the
// block still has as many pixels as the picture is drawn at; boxes at the
// right and bottom edges cover what is left.
TEST(ReducedDecoding, TheFactorFitsTheBudgetAndKeepsTheDrawnSize) {
  const struct {
    std::int64_t width, height, maxPixels, drawn;
    bool anyOrder;
    std::int32_t factor;  // 0: refused
  } cases[] = {
      {600, 400, 10000, 1000, false, 15},
      {600, 400, 10000, 9000, false, 5},     // the budget decides
      {600, 400, 100000, 200000, false, 2},  // drawn larger than the budget allows
      {8192, 8192, 1 << 22, 128 * 128, false, 64},
      {8192, 8192, 1 << 22, 2048 * 2048, false, 4},
      {65536, 1024, 1 << 22, 1, false, 4096},  // never past the largest factor
      {600, 400, 0, 1000, false, 0},           // nothing left of the budget
      {600, 400, 10000, 0, false, 0},          // drawn size not known
      {16384, 4097, 1 << 22, 1000, false, 0},  // past the absolute pixel cap
      {65537, 2, 1 << 22, 1000, false, 0},     // past the absolute side
      // Rows in any order keep a sum for every box, at most 64 MiB of them.
      {8192, 8192, 1 << 24, 1 << 24, true, 4},
  };
  for (const auto& c : cases) {
    host::PixelLimits::Refusal refused;
    const host::PixelLimits limits{
        .maxPixels = c.maxPixels, .drawnPixels = c.drawn, .refused = &refused};
    auto plan = host::ReducedRows::plan(c.width, c.height, limits, c.anyOrder);
    const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) + " for " +
                             std::to_string(c.drawn);
    if (c.factor == 0) {
      EXPECT_FALSE(plan) << name;
      EXPECT_EQ(refused.width, c.width) << name;
      EXPECT_EQ(refused.height, c.height) << name;
      continue;
    }
    ASSERT_TRUE(plan) << name;
    EXPECT_EQ(plan->factor(), c.factor) << name;
    const auto block = plan->finish();
    ASSERT_TRUE(block) << name;
    EXPECT_EQ(block->width(), (c.width + c.factor - 1) / c.factor) << name;
    EXPECT_EQ(block->height(), (c.height + c.factor - 1) / c.factor) << name;
    EXPECT_LE(std::int64_t{block->width()} * block->height(), c.maxPixels) << name;
  }
}

// A box averages premultiplied colour over the pixels it covers, fewer at
// the edges; rows never given stay transparent.
TEST(ReducedDecoding, BoxesAveragePremultipliedColourOverWhatTheyCover) {
  auto plan = host::ReducedRows::plan(5, 3, {.maxPixels = 6, .drawnPixels = 6});
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->factor(), 2);
  const std::uint32_t rows[2][5] = {
      {kRed, 0x00000000, kBlue, kBlue, 0x80FF0000},
      {kRed, 0x00FFFFFF, kWhite, kBlack, 0x80FF0000},
  };
  plan->add(0, rows[0]);
  plan->add(1, rows[1]);
  const auto block = plan->finish();
  ASSERT_TRUE(block);
  ASSERT_EQ(block->width(), 3);
  ASSERT_EQ(block->height(), 2);
  EXPECT_EQ(block->at(0, 0), 0x80800000u) << "two red, two transparent of any colour";
  EXPECT_EQ(block->at(1, 0), 0xFF4040BFu) << "blue, blue, white, black";
  EXPECT_EQ(block->at(2, 0), 0x80800000u) << "a column of two at the edge";
  EXPECT_EQ(block->at(0, 1), 0u) << "row 2 never given";
}

// Through the host's decoder: a 4096 x 4096 PNG for a 64 px thumbnail is
// decoded at 64 x 64, premultiplied once, with no note; one declared
// past the absolute caps is still left out with its note.
TEST(ReducedDecoding, TheHostsDecoderDrawsAHugePictureReducedAndNotesOnlyWhatIsLeftOut) {
  hosttest::PngSpec huge;
  huge.width = huge.height = 4096;
  huge.colorType = 4;  // grey and alpha
  huge.rows.assign(4096, Bytes(2 * 4096, 0x80));
  const Bytes hugePng = hosttest::pngFile(huge);
  host::PictureDecoder decoder;
  decoder.startLoad(host::kMaxDecodedPixels, 64 * 64);
  glib::RasterImage* image = decoder.decode(
      hugePng.data(), static_cast<std::uint32_t>(hugePng.size()), host::kFormatUnknown, 0, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 64);
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(image->pixels)[0],
            platform::graphics::premultiply(0x80808080u));
  image->reset();
  delete image;
  EXPECT_TRUE(decoder.takeNotes().empty());

  Bytes past = hosttest::kPngSignature;
  wpgtest::bytes(
      past, hosttest::pngChunk("IHDR", wpgtest::le({0, 0, 0x40, 0, 0, 0, 0x10, 1, 8, 2, 0, 0, 0})));
  wpgtest::bytes(past, hosttest::pngChunk("IDAT", {}));
  EXPECT_EQ(decoder.decode(past.data(), static_cast<std::uint32_t>(past.size()),
                           host::kFormatUnknown, 0, 0),
            nullptr);
  EXPECT_EQ(decoder.takeNotes(),
            std::vector<std::string>{"an embedded picture of 16384 x 4097 pixels was left out: "
                                     "the picture's embedded pictures would pass their budget of "
                                     "4194304 pixels (4190208 left)"});
}

}  // namespace
