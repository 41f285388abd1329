// The host's decoders of embedded pictures: small files of each format built
// here, decoded, and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/decode/pcx.h"
#include "host/lib/decode/tga.h"
#include "host/lib/decode/xbm.h"
#include "host/lib/picture_decoder.h"
#include "tests/builder/wpg_builder.h"
#include "tests/host/picture_files.h"

namespace {

using wpgtest::Bytes;
using wpgtest::u16;
using wpgtest::u8;
using hosttest::bgr;
using hosttest::pcxHeader;
using hosttest::tgaHeader;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// What a decoded 2 x 2 picture must hold, rows top first.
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
  palette[1 * 3 + 0] = 0xFF;                           // 1: red
  palette[2 * 3 + 1] = 0xFF;                           // 2: green
  palette[0xC1 * 3 + 2] = 0xFF;                        // 0xC1: blue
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

  const Bytes x10 = text(
      "#define w_width 3\n#define w_height 1\nstatic short w_bits[] = { 0x0005 };\n");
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

// ---- through stb_image, and the decoder object the filter calls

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

  Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  EXPECT_FALSE(host::decodeEmbedded(cut, host::kFormatUnknown)) << "truncated PNG";
}

// The JPEG decoder copies a Huffman table's symbols into 256 slots without
// counting them; a table that declares more must be refused before it runs
// (under the sanitizers an overflow here fails the test outright).
TEST(PictureDecoder, RefusesJpegHuffmanTablesOfMoreThan256Symbols) {
  const Bytes jpeg = hosttest::quadJpeg();
  std::size_t dht = 0;
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
      dht = i;
      break;
    }
  }
  ASSERT_NE(dht, 0u) << "the written JPEG has a Huffman table";
  const std::size_t counts = dht + 5;  // marker, length, table class and number
  Bytes tooMany = jpeg;
  tooMany[counts + 7] = 0xFF;
  tooMany[counts + 8] = 0xFF;
  EXPECT_FALSE(host::decodeEmbedded(tooMany, host::kFormatUnknown));
  // The same table cut off in the middle of its counts: the decoder reads
  // the missing ones as 0 and still meets the 510 it has.
  const Bytes cut(tooMany.begin(), tooMany.begin() + static_cast<std::ptrdiff_t>(counts + 10));
  EXPECT_FALSE(host::decodeEmbedded(cut, host::kFormatUnknown));
  EXPECT_TRUE(host::decodeEmbedded(jpeg, host::kFormatUnknown)) << "the unpatched file";
}

TEST(PictureDecoder, AnswersWithAHolderTheFilterCanDrawAndRelease) {
  Bytes tga = tgaHeader(2, 2, 1, 24, 0x20);
  bgr(tga, kRed), bgr(tga, kBlue);
  host::PictureDecoder decoder;
  glib::PictureDecoder& asFilterSeesIt = decoder;

  glib::RasterImage* image = asFilterSeesIt.decode(tga.data(), static_cast<std::uint32_t>(tga.size()),
                                                   host::kFormatTga, 0, 0);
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
