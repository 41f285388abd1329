// SPDX-License-Identifier: MIT
// The host's decoders of embedded pictures: small files of each format built
// here, decoded, and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/lib/decode/bmp.h"
#include "host/lib/decode/jpeg.h"
#include "host/lib/decode/pcx.h"
#include "host/lib/decode/png.h"
#include "host/lib/decode/tga.h"
#include "host/lib/decode/xbm.h"
#include "host/lib/picture_decoder.h"
#include "tests/host/picture_files.h"
#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;
using wpgtest::u16;
using wpgtest::u8;
using hosttest::bgr;
using hosttest::pcxHeader;
using hosttest::tgaHeader;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// What a decoded picture must hold, rows top first.
struct Expected {
  std::int32_t width, height;
  std::vector<std::uint32_t> pixels;
};

void expectPixels(const std::optional<host::PixelBlock>& block, const Expected& want) {
  ASSERT_TRUE(block.has_value());
  ASSERT_EQ(block->width(), want.width);
  ASSERT_EQ(block->height(), want.height);
  for (std::int32_t y = 0; y < want.height; ++y) {
    for (std::int32_t x = 0; x < want.width; ++x) {
      EXPECT_EQ(block->at(x, y), want.pixels[std::size_t(y * want.width + x)])
          << "pixel (" << x << ", " << y << ")";
    }
  }
}

// ---- TGA

TEST(TgaDecoder, ReadsEveryLayoutTheWritersUse) {
  // Bottom-up 24-bit: the first row in the file is the bottom one.
  Bytes bottomUp = tgaHeader(2, 2, 2, 24, 0);
  bgr(bottomUp, kBlue), bgr(bottomUp, kWhite), bgr(bottomUp, kRed), bgr(bottomUp, kGreen);
  expectPixels(host::decodeTga(bottomUp), {2, 2, {kRed, kGreen, kBlue, kWhite}});

  // Top-down 32-bit with 8 alpha bits: alpha counts.
  Bytes withAlpha = tgaHeader(2, 2, 1, 32, 0x28);
  bgr(withAlpha, kRed), u8(withAlpha, 0x80), bgr(withAlpha, kGreen), u8(withAlpha, 0xFF);
  expectPixels(host::decodeTga(withAlpha), {2, 1, {0x80FF0000, kGreen}});

  // 32-bit without alpha bits in the descriptor: a zero alpha byte is opaque.
  Bytes noAlpha = tgaHeader(2, 1, 1, 32, 0x20);
  bgr(noAlpha, kBlue), u8(noAlpha, 0);
  expectPixels(host::decodeTga(noAlpha), {1, 1, {kBlue}});

  // Run-length 24-bit, top-down: a run of 3 red crossing into the second
  // row, then one raw green.
  Bytes rle = tgaHeader(10, 2, 2, 24, 0x20);
  u8(rle, 0x82), bgr(rle, kRed), u8(rle, 0x00), bgr(rle, kGreen);
  expectPixels(host::decodeTga(rle), {2, 2, {kRed, kRed, kRed, kGreen}});

  // Colour-mapped 8-bit with a 24-bit map of two entries.
  Bytes mapped = tgaHeader(1, 2, 1, 8, 0x20, 1, 2, 24);
  bgr(mapped, kRed), bgr(mapped, kBlue);
  u8(mapped, 1), u8(mapped, 0);
  expectPixels(host::decodeTga(mapped), {2, 1, {kBlue, kRed}});

  // 16-bit 5-5-5: pure red expands to 0xFF.
  Bytes sixteen = tgaHeader(2, 1, 1, 16, 0x20);
  u16(sixteen, 0x7C00);
  expectPixels(host::decodeTga(sixteen), {1, 1, {kRed}});
}

TEST(TgaDecoder, RefusesDamagedFiles) {
  Bytes truncated = tgaHeader(2, 2, 2, 24, 0);
  bgr(truncated, kRed);  // 1 of 4 pixels
  EXPECT_FALSE(host::decodeTga(truncated));
  EXPECT_FALSE(host::decodeTga(tgaHeader(2, 0, 5, 24, 0))) << "zero width";
  EXPECT_FALSE(host::decodeTga(tgaHeader(7, 1, 1, 24, 0))) << "unknown image type";
  EXPECT_FALSE(host::decodeTga(tgaHeader(2, 1, 1, 12, 0))) << "unknown depth";
  EXPECT_FALSE(host::decodeTga(Bytes{0, 0, 2})) << "short header";
  // A huge declared size is refused before any pixel block is made, even
  // when the data would run out long before.
  EXPECT_FALSE(host::decodeTga(tgaHeader(2, 65535, 65535, 24, 0)));
}

// ---- PCX

TEST(PcxDecoder, ReadsPalettedTrueColourAndMonochrome) {
  // 256 colours, run-length: row 0 is a run of two index 1, row 1 two raw
  // bytes (index 2 needs no run; 0xC1 would, so it is written as a run of 1).
  Bytes vga = pcxHeader(8, 1, 2, 2, 2);
  u8(vga, 0xC2), u8(vga, 1);
  u8(vga, 2), u8(vga, 0xC1), u8(vga, 0xC1);
  u8(vga, 0x0C);
  Bytes palette(256 * 3, 0);
  palette[1 * 3 + 0] = 0xFF;     // 1: red
  palette[2 * 3 + 1] = 0xFF;     // 2: green
  palette[0xC1 * 3 + 2] = 0xFF;  // 0xC1: blue
  wpgtest::bytes(vga, palette);
  expectPixels(host::decodePcx(vga), {2, 2, {kRed, kRed, kGreen, kBlue}});

  // 24-bit as three planes of 8 bits, plain (no run-length encoding).
  Bytes rgb = pcxHeader(8, 3, 1, 1, 1, 0);
  u8(rgb, 0x12), u8(rgb, 0x34), u8(rgb, 0x56);
  expectPixels(host::decodePcx(rgb), {1, 1, {0xFF123456}});

  // Monochrome: set bits are white, clear bits black, whatever the header
  // palette says.
  Bytes mono = pcxHeader(1, 1, 3, 1, 2);
  u8(mono, 0xA0), u8(mono, 0x00);  // 1 0 1
  expectPixels(host::decodePcx(mono), {3, 1, {kWhite, kBlack, kWhite}});
}

TEST(PcxDecoder, RefusesDamagedFiles) {
  Bytes truncated = pcxHeader(8, 1, 4, 4, 4);
  u8(truncated, 0xC4);  // a run header without its value
  EXPECT_FALSE(host::decodePcx(truncated));
  Bytes wrongMaker = pcxHeader(8, 1, 1, 1, 1);
  wrongMaker[0] = 0x0B;
  EXPECT_FALSE(host::decodePcx(wrongMaker));
  EXPECT_FALSE(host::decodePcx(pcxHeader(8, 1, 16, 1, 2))) << "lines shorter than the width";
  EXPECT_FALSE(host::decodePcx(pcxHeader(3, 1, 1, 1, 1))) << "3 bits per pixel";
  EXPECT_FALSE(host::decodePcx(Bytes(20, 0x0A))) << "short header";
}

// ---- XBM

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(XbmDecoder, ReadsX11AndX10Bitmaps) {
  // Lowest bit leftmost; 10 pixels wide takes two bytes a row.
  const Bytes x11 = text(
      "#define pic_width 10\n#define pic_height 2\n"
      "static unsigned char pic_bits[] = {\n 0x01, 0x02, 0xff, 0x00 };\n");
  const auto block = host::decodeXbm(x11);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->width(), 10);
  ASSERT_EQ(block->height(), 2);
  EXPECT_EQ(block->at(0, 0), kBlack);
  EXPECT_EQ(block->at(1, 0), kWhite);
  EXPECT_EQ(block->at(9, 0), kBlack);  // bit 1 of the second byte
  EXPECT_EQ(block->at(7, 1), kBlack);
  EXPECT_EQ(block->at(8, 1), kWhite);

  const Bytes x10 =
      text("#define w_width 3\n#define w_height 1\nstatic short w_bits[] = { 0x0005 };\n");
  expectPixels(host::decodeXbm(x10), {3, 1, {kBlack, kWhite, kBlack}});
}

TEST(XbmDecoder, RefusesIncompleteText) {
  EXPECT_FALSE(host::decodeXbm(text("#define a_width 8\nstatic char a_bits[] = {0};")))
      << "no height";
  EXPECT_FALSE(host::decodeXbm(
      text("#define a_width 8\n#define a_height 2\nstatic char a_bits[] = { 0x01 };")))
      << "one of two rows";
  EXPECT_FALSE(host::decodeXbm(
      text("#define a_width 99999999\n#define a_height 99999\nstatic char a_bits[] = { 0 };")))
      << "over the size limit";
}

// ---- BMP

using hosttest::BmpSpec;

BmpSpec bmp(std::uint16_t bits, Bytes pixels, std::vector<std::uint32_t> palette = {}) {
  BmpSpec spec;
  spec.bits = bits;
  spec.pixels = std::move(pixels);
  spec.palette = std::move(palette);
  return spec;
}

TEST(BmpDecoder, ReadsEveryVariantItAccepts) {
  const std::vector<std::uint32_t> four = {kRed, kGreen, kBlue, kWhite};
  const Expected quad = {2, 2, {kRed, kGreen, kBlue, kWhite}};
  // Rows are bottom-up unless the height is negative, each padded to four
  // bytes; 24-bit pixels are blue, green, red.
  BmpSpec topDown = bmp(24, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});
  topDown.height = -2;
  BmpSpec os2 = bmp(24, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
  os2.headerSize = 12;
  BmpSpec fewColours = bmp(8, {2, 9, 0, 0, 0, 1, 0, 0}, four);
  fewColours.colorsUsed = 4;
  BmpSpec rle8 = bmp(8, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}, four);
  rle8.compression = 1;
  BmpSpec rle8Move = bmp(8, {0, 2, 1, 1, 1, 3, 0, 1}, four);  // move to (1, top), one white
  rle8Move.compression = 1;
  BmpSpec rle8Literal = bmp(8, {0, 3, 2, 3, 3, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 1}, four);
  rle8Literal.compression = 1;  // three literal indices (the third clipped), padded
  BmpSpec rle4 = bmp(4, {2, 0x23, 0, 0, 2, 0x01, 0, 1}, four);
  rle4.compression = 2;
  BmpSpec mask565 = bmp(16, {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07});
  mask565.compression = 3;
  mask565.masks = {0xF800, 0x07E0, 0x001F};
  BmpSpec v5Alpha =
      bmp(32, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0x80, 0, 0xFF, 0, 0xFF});
  v5Alpha.headerSize = 124;
  v5Alpha.compression = 3;
  v5Alpha.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  const struct {
    const char* name;
    Bytes file;
    Expected want;
  } cases[] = {
      {"24-bit bottom-up", hosttest::quadBmp(), quad},
      {"24-bit top-down", hosttest::bmpFile(topDown), quad},
      {"OS/2 1.x header", hosttest::bmpFile(os2), quad},
      {"1-bit",
       hosttest::bmpFile(bmp(1, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {kBlack, kWhite})),
       {2, 2, {kWhite, kBlack, kBlack, kWhite}}},
      {"4-bit", hosttest::bmpFile(bmp(4, {0x23, 0, 0, 0, 0x01, 0, 0, 0}, four)), quad},
      {"8-bit, an index past the palette",
       hosttest::bmpFile(fewColours),
       {2, 2, {kRed, kGreen, kBlue, 0}}},
      {"8-bit runs", hosttest::bmpFile(rle8), quad},
      {"8-bit runs, a move", hosttest::bmpFile(rle8Move), {2, 2, {0, kWhite, 0, 0}}},
      {"8-bit runs, literals",
       hosttest::bmpFile(rle8Literal),
       {2, 2, {kRed, kGreen, kBlue, kWhite}}},
      {"4-bit runs", hosttest::bmpFile(rle4), quad},
      {"16-bit 5-5-5", hosttest::bmpFile(bmp(16, {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03})),
       quad},
      {"16-bit 5-6-5 masks", hosttest::bmpFile(mask565), quad},
      // A zero fourth byte in every pixel means "unused", not transparent.
      {"32-bit, fourth bytes zero",
       hosttest::bmpFile(
           bmp(32, {0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0})),
       quad},
      {"32-bit alpha mask",
       hosttest::bmpFile(v5Alpha),
       {2, 2, {0x80FF0000, kGreen, kBlue, 0x00FFFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectPixels(host::decodeBmp(c.file), c.want);
  }
}

TEST(BmpDecoder, RefusesWhatItDoesNotAccept) {
  const Bytes quad = hosttest::quadBmp();
  BmpSpec jpeg = bmp(24, Bytes(16, 0));
  jpeg.compression = 4;
  BmpSpec os2Huffman = bmp(1, Bytes(8, 0), {kBlack, kWhite});
  os2Huffman.headerSize = 64;
  os2Huffman.compression = 3;
  BmpSpec topDownRuns = bmp(8, {0, 1}, {kRed});
  topDownRuns.compression = 1;
  topDownRuns.height = -2;
  const Bytes palette = hosttest::bmpFile(bmp(8, Bytes(8, 0), {kRed, kGreen, kBlue, kWhite}));
  BmpSpec unknownHeader = bmp(24, Bytes(16, 0));
  unknownHeader.headerSize = 20;
  BmpSpec noWidth = bmp(24, Bytes(16, 0));
  noWidth.width = 0;
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"pixels cut short", Bytes(quad.begin(), quad.end() - 4)},
      {"embedded JPEG", hosttest::bmpFile(jpeg)},
      {"OS/2 Huffman coding", hosttest::bmpFile(os2Huffman)},
      {"2 bits per pixel", hosttest::bmpFile(bmp(2, Bytes(8, 0), {kRed, kGreen, kBlue, kWhite}))},
      {"run-length rows top-down", hosttest::bmpFile(topDownRuns)},
      {"cut in its palette", Bytes(palette.begin(), palette.begin() + 14 + 40 + 8)},
      {"unknown header size", hosttest::bmpFile(unknownHeader)},
      {"zero width", hosttest::bmpFile(noWidth)},
      {"file header only", Bytes(quad.begin(), quad.begin() + 14)},
  };
  for (const auto& c : cases) EXPECT_FALSE(host::decodeBmp(c.file)) << c.name;
}

// ---- PNG

std::vector<Bytes> rows(std::initializer_list<Bytes> list) { return list; }

TEST(PngDecoder, ReadsEveryColourTypeAndDepth) {
  hosttest::PngSpec palette;  // 2-bit indices, the first entry half transparent
  palette.colorType = 3, palette.bitDepth = 2;
  palette.palette = {0x80FF0000, kGreen, kBlue, kWhite};
  palette.rows = rows({{0x10}, {0xB0}});
  hosttest::PngSpec grey1;
  grey1.colorType = 0, grey1.bitDepth = 1;
  grey1.rows = rows({{0x40}, {0x80}});
  hosttest::PngSpec greyAlpha16;  // 16-bit values keep their high byte
  greyAlpha16.colorType = 4, greyAlpha16.bitDepth = 16, greyAlpha16.interlaced = true;
  greyAlpha16.rows =
      rows({{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}, {0x80, 0, 0x80, 0, 0, 0, 0, 0}});
  hosttest::PngSpec rgba;
  rgba.colorType = 6, rgba.interlaced = true;
  rgba.rows = rows({{0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0x40}, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}});
  const struct {
    const char* name;
    Bytes file;
    Expected want;
  } cases[] = {
      {"RGB", hosttest::quadPng(), {2, 2, {kRed, kGreen, kBlue, kWhite}}},
      {"palette with transparency",
       hosttest::pngFile(palette),
       {2, 2, {0x80FF0000, kGreen, kBlue, kWhite}}},
      {"1-bit grey", hosttest::pngFile(grey1), {2, 2, {kBlack, kWhite, kWhite, kBlack}}},
      {"16-bit grey and alpha, interlaced",
       hosttest::pngFile(greyAlpha16),
       {2, 2, {kWhite, kBlack, 0x80808080, 0}}},
      {"RGBA, interlaced", hosttest::pngFile(rgba), {2, 2, {kRed, 0x4000FF00, kBlue, 0x00FFFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectPixels(host::decodePng(c.file), c.want);
  }
}

Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes ihdr;
  for (std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) u8(ihdr, static_cast<std::uint8_t>(v >> shift));
  }
  wpgtest::bytes(ihdr, wpgtest::le({8, 2, 0, 0, 0}));  // 8-bit RGB
  Bytes b = hosttest::kPngSignature;
  wpgtest::bytes(b, hosttest::pngChunk("IHDR", ihdr));
  return b;
}

TEST(PngDecoder, RefusesDamagedFilesWithoutEndingTheProcess) {
  const Bytes quad = hosttest::quadPng();
  // The image data chunk present but empty: 57 bytes in all.
  Bytes emptyData = pngHeader(2, 2);
  wpgtest::bytes(emptyData, hosttest::pngChunk("IDAT", {}));
  wpgtest::bytes(emptyData, hosttest::pngChunk("IEND", {}));
  ASSERT_EQ(emptyData.size(), 57u);
  // An ancillary chunk whose length claims 800 MiB: skipped, not read whole.
  Bytes hugeChunk = pngHeader(2, 2);
  wpgtest::bytes(hugeChunk, wpgtest::le({0x32, 0, 0, 0, 's', 'P', 'L', 'T', 1, 2, 3}));
  Bytes badChecksum = quad;
  badChecksum[29] ^= 1;  // the header's checksum
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"cut in its image data",
       Bytes(quad.begin(), quad.begin() + std::ptrdiff_t(quad.size() / 2))},
      {"empty image data", emptyData},
      {"an ancillary chunk of 800 MiB", hugeChunk},
      {"the header's checksum wrong", badChecksum},
      {"wider than any side the host takes", pngHeader(host::kMaxDecodedSide + 1, 1)},
      {"signature only", hosttest::kPngSignature},
  };
  for (const auto& c : cases) EXPECT_FALSE(host::decodePng(c.file)) << c.name;
}

// ---- JPEG

::testing::AssertionResult nearColour(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance) {
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(JpegDecoder, ReadsBaselineProgressiveGreyAndCmyk) {
  hosttest::JpegSpec baseline = hosttest::quadrantsJpeg(), progressive = baseline, cmyk = baseline,
                     grey = baseline;
  progressive.progressive = true;
  cmyk.cmyk = true;
  grey.grey = true;
  // Luminance of red, green, blue and white, as the writer computes it.
  const std::uint32_t greyRed = 0xFF4C4C4C, greyGreen = 0xFF969696, greyBlue = 0xFF1D1D1D;
  const struct {
    const char* name;
    hosttest::JpegSpec spec;
    std::uint32_t quarters[4];
  } cases[] = {
      {"baseline", baseline, {kRed, kGreen, kBlue, kWhite}},
      {"progressive", progressive, {kRed, kGreen, kBlue, kWhite}},
      {"inverted CMYK", cmyk, {kRed, kGreen, kBlue, kWhite}},
      {"grey", grey, {greyRed, greyGreen, greyBlue, kWhite}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = host::decodeJpeg(hosttest::jpegFile(c.spec));
    ASSERT_TRUE(block);
    ASSERT_EQ(block->width(), 16);
    ASSERT_EQ(block->height(), 16);
    // The middle of each 8 x 8 quarter: one block of one colour, so only
    // rounding differs.
    EXPECT_TRUE(nearColour(block->at(4, 4), c.quarters[0], 4));
    EXPECT_TRUE(nearColour(block->at(12, 4), c.quarters[1], 4));
    EXPECT_TRUE(nearColour(block->at(4, 12), c.quarters[2], 4));
    EXPECT_TRUE(nearColour(block->at(12, 12), c.quarters[3], 4));
  }
}

// Where each marker segment of a JPEG starts (up to its first scan).
std::size_t findMarker(const Bytes& jpeg, std::uint8_t marker, std::size_t from = 2) {
  for (std::size_t i = from; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  }
  return 0;
}

// A JPEG drawn smaller than its size is decoded at 1/2, 1/4 or 1/8, never
// below the pixels it is drawn at, and checked against the limits at the
// size decoded.
TEST(JpegDecoder, DecodesNoLargerThanThePictureIsDrawn) {
  const Bytes jpeg = hosttest::jpegFile(hosttest::quadrantsJpeg());  // 16 x 16
  const struct {
    std::int64_t drawn;
    std::int32_t side;
  } cases[] = {{0, 16}, {256, 16}, {255, 16}, {64, 8}, {20, 8}, {16, 4}, {4, 2}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawn);
    const auto block = host::decodeJpeg(jpeg, {.drawnPixels = c.drawn});
    ASSERT_TRUE(block);
    EXPECT_EQ(block->width(), c.side);
    EXPECT_EQ(block->height(), c.side);
    // Each quarter keeps its colour at every scale.
    EXPECT_TRUE(nearColour(block->at(0, 0), kRed, 8));
    EXPECT_TRUE(nearColour(block->at(c.side - 1, c.side - 1), kWhite, 8));
  }
  EXPECT_TRUE(host::decodeJpeg(jpeg, {.maxPixels = 16, .drawnPixels = 16}));
  host::PixelLimits::Refusal refused;
  EXPECT_FALSE(host::decodeJpeg(jpeg, {.maxPixels = 15, .drawnPixels = 16, .refused = &refused}));
  EXPECT_EQ(refused.width, 16) << "the refusal names the picture's own size";
}

TEST(JpegDecoder, RefusesDamagedTablesAndHeaders) {
  const Bytes jpeg = hosttest::jpegFile(hosttest::quadrantsJpeg());
  const std::size_t dht = findMarker(jpeg, 0xC4);
  ASSERT_NE(dht, 0u);
  // The first table is the DC one: its first symbol, a bit count, made 33.
  const std::size_t counts = dht + 5;
  std::size_t firstSymbol = counts + 16;
  Bytes dcSymbol = jpeg;
  dcSymbol[firstSymbol] = 33;
  Bytes noFrame = jpeg;
  noFrame[findMarker(jpeg, 0xC0) + 1] = 0xCF;  // an arithmetic-coded lossless frame
  Bytes zeroHeight = jpeg;
  const std::size_t sof = findMarker(jpeg, 0xC0);
  zeroHeight[sof + 5] = 0, zeroHeight[sof + 6] = 0;
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"a DC symbol of 33 bits", dcSymbol},
      {"an unsupported frame type", noFrame},
      {"height 0", zeroHeight},
      {"cut before the first scan", Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(dht + 8))},
      {"start marker only", Bytes{0xFF, 0xD8, 0xFF}},
  };
  for (const auto& c : cases) EXPECT_FALSE(host::decodeJpeg(c.file)) << c.name;
}

TEST(JpegDecoder, AFileCutInItsScanDecodesWithTheRestGrey) {
  const Bytes jpeg = hosttest::jpegFile(hosttest::quadrantsJpeg());
  const std::size_t sos = findMarker(jpeg, 0xDA);
  ASSERT_NE(sos, 0u);
  const Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(sos + 16));
  const auto block = host::decodeJpeg(cut);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->width(), 16);
  EXPECT_TRUE(nearColour(block->at(12, 12), 0xFF808080, 8)) << "the last block is mid-grey";
}

// A progressive file whose last scan is repeated until it has `scans`.
Bytes withScans(std::size_t scans) {
  hosttest::JpegSpec spec = hosttest::quadrantsJpeg();
  spec.progressive = true;
  const Bytes jpeg = hosttest::jpegFile(spec);
  std::size_t have = 0, last = 0;
  for (std::size_t at = findMarker(jpeg, 0xDA); at != 0; at = findMarker(jpeg, 0xDA, at + 2)) {
    ++have, last = at;
  }
  const std::size_t end = jpeg.size() - 2;  // the end marker
  Bytes out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(end));
  for (; have < scans; ++have)
    out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(last), jpeg.begin() + std::ptrdiff_t(end));
  wpgtest::bytes(out, wpgtest::le({0xFF, 0xD9}));
  return out;
}

TEST(JpegDecoder, RefusesMoreScansThanTheLimit) {
  EXPECT_TRUE(host::decodeJpeg(withScans(host::kMaxJpegScans)));
  EXPECT_FALSE(host::decodeJpeg(withScans(host::kMaxJpegScans + 1)));
}

// A table that declares more than 256 symbols is damaged: it is refused
// (under the sanitizers an overflow here fails the test outright).
TEST(PictureDecoder, RefusesJpegHuffmanTablesOfMoreThan256Symbols) {
  const Bytes jpeg = hosttest::quadJpeg();
  const std::size_t dht = findMarker(jpeg, 0xC4);
  ASSERT_NE(dht, 0u) << "the written JPEG has a Huffman table";
  const std::size_t counts = dht + 5;  // marker, length, table class and number
  Bytes tooMany = jpeg;
  tooMany[counts + 7] = 0xFF;
  tooMany[counts + 8] = 0xFF;
  EXPECT_FALSE(host::decodeEmbedded(tooMany, host::kFormatUnknown));
  // The same table cut off in the middle of its counts.
  const Bytes cut(tooMany.begin(), tooMany.begin() + static_cast<std::ptrdiff_t>(counts + 10));
  EXPECT_FALSE(host::decodeEmbedded(cut, host::kFormatUnknown));
  EXPECT_TRUE(host::decodeEmbedded(jpeg, host::kFormatUnknown)) << "the unpatched file";
}

// ---- what every decoder shares

TEST(PictureDecoder, DecodesLibraryFormatsBySignature) {
  const Bytes png = hosttest::quadPng(), bmp = hosttest::quadBmp(), jpg = hosttest::quadJpeg();
  // The filter passes these as unknown formats; the signature decides.
  const Expected quad = {2, 2, {kRed, kGreen, kBlue, kWhite}};
  expectPixels(host::decodeEmbedded(png, host::kFormatUnknown), quad);
  expectPixels(host::decodeEmbedded(bmp, host::kFormatUnknown), quad);
  const auto jpeg = host::decodeEmbedded(jpg, host::kFormatUnknown);
  ASSERT_TRUE(jpeg);
  ASSERT_EQ(jpeg->width(), 2);
  // Lossy: the top-left pixel is mostly red, the bottom-left mostly blue.
  EXPECT_GT((jpeg->at(0, 0) >> 16) & 0xFF, 0x80u);
  EXPECT_GT(jpeg->at(0, 1) & 0xFF, 0x80u);
  // A signature wins over the identifier the filter passes.
  expectPixels(host::decodeEmbedded(png, host::kFormatTga), quad);

  Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  EXPECT_FALSE(host::decodeEmbedded(cut, host::kFormatUnknown)) << "truncated PNG";
}

// Every decoder checks the declared size against the caller's limits
// before it decodes: a 2 x 2 picture passes at exactly 4 pixels and 2 a
// side, and is refused one below either.
TEST(PictureDecoder, EveryFormatHonoursThePixelLimitsAtTheirEdge) {
  const struct {
    const char* name;
    std::uint32_t id;
    Bytes file;
  } cases[] = {
      {"TGA", host::kFormatTga, hosttest::quadTga()},
      {"PCX", host::kFormatPcx, hosttest::quadPcx()},
      {"XBM", host::kFormatXbm, hosttest::quadXbm()},
      {"BMP", host::kFormatUnknown, hosttest::quadBmp()},
      {"PNG", host::kFormatUnknown, hosttest::quadPng()},
      {"JPEG", host::kFormatUnknown, hosttest::quadJpeg()},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(host::decodeEmbedded(c.file, c.id, {.maxPixels = 4, .maxSide = 2})) << c.name;
    EXPECT_FALSE(host::decodeEmbedded(c.file, c.id, {.maxPixels = 3, .maxSide = 2})) << c.name;
    EXPECT_FALSE(host::decodeEmbedded(c.file, c.id, {.maxPixels = 4, .maxSide = 1})) << c.name;
  }
}

// Inputs that fuzzing found harmful to the earlier decoders (an overrun in
// progressive Huffman decoding, undefined shifts and overflows, a copy from
// a null buffer, minutes spent on a 300-byte file), and inputs that
// fuzzing these decoders found: each has the outcome it has now, under the
// sanitizers too. The files are replayed by the fuzz stage as well.
TEST(PictureDecoder, SavedFindingsHaveTheirOutcome) {
  const struct {
    const char* file;
    std::int32_t width, height;  // 0: refused
  } cases[] = {
      {"decode_jpeg/progressive-1.jpg", 0, 0},
      {"decode_jpeg/progressive-2.jpg", 0, 0},
      {"decode_jpeg/progressive-3.jpg", 0, 0},
      {"decode_jpeg/progressive-4.jpg", 0, 0},
      {"decode_jpeg/progressive-overflow.jpg", 2565, 3},
      {"decode_jpeg/baseline-1.jpg", 0, 0},
      {"decode_jpeg/baseline-2.jpg", 0, 0},
      {"decode_jpeg/baseline-3.jpg", 0, 0},
      {"decode_jpeg/slow-baseline.jpg", 0, 0},
      {"decode_png/null-copy.png", 0, 0},
      {"decode_png/huge-ancillary-chunk.png", 0, 0},
      {"decode_bmp/slow-1.bmp", 0, 0},
      {"decode_bmp/slow-2.bmp", 0, 0},
  };
  for (const auto& c : cases) {
    std::ifstream in(std::filesystem::path(OWPG_DECODER_FINDINGS) / c.file, std::ios::binary);
    ASSERT_TRUE(in) << c.file;
    const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto block = host::decodeEmbedded(data, host::kFormatUnknown);
    if (c.width == 0) {
      EXPECT_FALSE(block) << c.file;
    } else {
      ASSERT_TRUE(block) << c.file;
      EXPECT_EQ(block->width(), c.width) << c.file;
      EXPECT_EQ(block->height(), c.height) << c.file;
    }
  }
}

TEST(PictureDecoder, AnswersWithAHolderTheFilterCanDrawAndRelease) {
  Bytes tga = tgaHeader(2, 2, 1, 24, 0x20);
  bgr(tga, kRed), bgr(tga, kBlue);
  host::PictureDecoder decoder;
  glib::PictureDecoder& asFilterSeesIt = decoder;

  glib::RasterImage* image = asFilterSeesIt.decode(
      tga.data(), static_cast<std::uint32_t>(tga.size()), host::kFormatTga, 0, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->bitsPerPixel, 32);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_TRUE(image->ownsData);
  EXPECT_EQ(image->stride(), 8);
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(image->pixels);
  EXPECT_EQ(pixels[0], kRed);
  EXPECT_EQ(pixels[1], kBlue);
  // What the filter does after drawing: the holder frees its pages.
  image->reset();
  EXPECT_EQ(image->pixels, nullptr);
  delete image;

  // Formats without a decoder, and garbage under a known identifier.
  const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(decoder.decode(junk.data(), 8, 0x80574D46 /* WMF */, 0, 0), nullptr);
  EXPECT_EQ(decoder.decode(junk.data(), 8, host::kFormatPcx, 0, 0), nullptr);
  EXPECT_EQ(decoder.decode(nullptr, 0, host::kFormatTga, 0, 0), nullptr);
  EXPECT_EQ(decoder.requested, 4u);
  EXPECT_EQ(decoder.decoded, 1u);
}

}  // namespace
