// SPDX-License-Identifier: MIT
// The run-length decoders and plain rows of both versions, fed from byte
// spans: each case is the coded bytes of one small bitmap and the pixels
// they must give.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "filter/draw/bitmap_rle.h"
#include "filter/stream/vmem_stream.h"
#include "filter/stream/vstdio_file_stream.h"
#include "tests/support/pixels.h"
#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;

constexpr std::uint8_t kMemoryFill = 0x00;  // what a memory stream yields past its end
constexpr std::uint8_t kFileFill = 0xFF;    // what a file stream yields past its end

// Entry i is 0xAA0000ii: distinct, and easy to read in a failure message.
std::array<ARGB, 256> testPalette() {
  std::array<ARGB, 256> p{};
  for (std::uint32_t i = 0; i < 256; ++i) p[i] = 0xAA000000u | i;
  return p;
}
const std::array<ARGB, 256> kPalette = testPalette();

ARGB pal(std::uint32_t i) { return kPalette[i]; }
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kClear = 0x00000000;

enum class Coder { Wpg1Rle, Wpg2Rle, Wpg2Plain };

struct Decoded {
  bool ok;
  std::vector<std::uint32_t> pixels;
};

Decoded decode(Coder coder, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
               const Bytes& data, std::uint8_t fill) {
  Decoded d{false, std::vector<std::uint32_t>(std::size_t{width} * height, 0)};
  glib::CodeReader in(std::span<const std::uint8_t>(data.data(), data.size()), fill);
  const glib::PixelTarget target{d.pixels.data(), width, height, bits, kPalette.data()};
  switch (coder) {
    case Coder::Wpg1Rle: d.ok = glib::wpg1::decodeBitmapRle(in, target); break;
    case Coder::Wpg2Rle: d.ok = glib::wpg2::decodeBitmapRle(in, target); break;
    case Coder::Wpg2Plain: d.ok = glib::wpg2::decodePlainRows(in, target); break;
  }
  return d;
}

struct Case {
  const char* name;
  Coder coder;
  std::uint32_t width, height, bits;
  Bytes data;
  std::uint8_t fill;
  bool ok;
  std::vector<std::uint32_t> pixels;  // checked only when ok
};

using wpgtest::hex;

void check(const Case& c) {
  SCOPED_TRACE(c.name);
  const Decoded d = decode(c.coder, c.width, c.height, c.bits, c.data, c.fill);
  ASSERT_EQ(d.ok, c.ok);
  if (!c.ok) return;
  ASSERT_EQ(d.pixels.size(), c.pixels.size());
  for (std::size_t i = 0; i < d.pixels.size(); ++i) {
    EXPECT_EQ(hex(d.pixels[i]), hex(c.pixels[i]))
        << "pixel (" << i % c.width << ", " << i / c.width << ")";
  }
}

const ARGB W = kWhite, B = kBlack;

TEST(Wpg1Rle, DecodesEveryCodeAndDepth) {
  // clang-format off
  const std::vector<Case> cases = {
      {"run of four bytes fills a 2x2", Coder::Wpg1Rle, 2, 2, 8, {0x84, 0x05}, kMemoryFill, true,
       {pal(5), pal(5), pal(5), pal(5)}},
      {"depth 1 is white and black, not the palette", Coder::Wpg1Rle, 10, 1, 1,
       {0x02, 0xA5, 0xC0}, kMemoryFill, true, {W, B, W, B, B, W, B, W, W, W}},
      {"depth 2 takes two bits per pixel, high first", Coder::Wpg1Rle, 4, 1, 2, {0x01, 0x1B},
       kMemoryFill, true, {pal(0), pal(1), pal(2), pal(3)}},
      {"depth 4, odd width ignores the low half", Coder::Wpg1Rle, 3, 1, 4, {0x02, 0x12, 0x3F},
       kMemoryFill, true, {pal(1), pal(2), pal(3)}},
      {"depth 24 is red, green, blue, opaque", Coder::Wpg1Rle, 1, 1, 24, {0x03, 0x10, 0x20, 0x30},
       kMemoryFill, true, {0xFF102030}},
      {"0x80 appends bytes 0xFF", Coder::Wpg1Rle, 3, 1, 8, {0x80, 0x03}, kMemoryFill, true,
       {pal(255), pal(255), pal(255)}},
      {"a literal runs on into the next row", Coder::Wpg1Rle, 2, 2, 8,
       {0x04, 0x01, 0x02, 0x03, 0x04}, kMemoryFill, true, {pal(1), pal(2), pal(3), pal(4)}},
      {"a full row repeated three times gives four rows", Coder::Wpg1Rle, 2, 4, 8,
       {0x02, 0x01, 0x02, 0x00, 0x03}, kMemoryFill, true,
       {pal(1), pal(2), pal(1), pal(2), pal(1), pal(2), pal(1), pal(2)}},
      {"a repeat before any row leaves row 0 clear, then writes zero bytes", Coder::Wpg1Rle, 1, 3,
       8, {0x00, 0x02, 0x01, 0x09}, kMemoryFill, true, {kClear, pal(0), pal(9)}},
      {"a repeat of count 0 inside the data does nothing", Coder::Wpg1Rle, 1, 2, 8,
       {0x01, 0x05, 0x00, 0x00, 0x01, 0x06}, kMemoryFill, true, {pal(5), pal(6)}},
      {"bytes past the last row are read and dropped", Coder::Wpg1Rle, 1, 1, 8, {0x83, 0x05},
       kMemoryFill, true, {pal(5)}},
      {"depth 16 consumes two bytes a pixel and stays clear", Coder::Wpg1Rle, 2, 2, 16,
       {0x08, 1, 2, 3, 4, 5, 6, 7, 8}, kMemoryFill, true, {kClear, kClear, kClear, kClear}},
      {"a file's end reads as runs of 0xFF to the last row", Coder::Wpg1Rle, 2, 2, 8,
       {0x01, 0x03}, kFileFill, true, {pal(3), pal(255), pal(255), pal(255)}},
      {"a literal cut short by a memory stream's end gets zero bytes", Coder::Wpg1Rle, 2, 1, 8,
       {0x02, 0x05}, kMemoryFill, true, {pal(5), pal(0)}},
      // Failures.
      {"a repeat past the last row", Coder::Wpg1Rle, 2, 2, 8, {0x02, 0x01, 0x02, 0x00, 0x02},
       kMemoryFill, false, {}},
      {"a repeat inside a partly assembled row", Coder::Wpg1Rle, 4, 1, 8, {0x01, 0x07, 0x00, 0x01},
       kMemoryFill, false, {}},
      {"a memory stream's end reads as a repeat of count 0", Coder::Wpg1Rle, 1, 2, 8, {0x01, 0x05},
       kMemoryFill, false, {}},
      {"no data at all from memory", Coder::Wpg1Rle, 1, 1, 8, {}, kMemoryFill, false, {}},
  };
  // clang-format on
  for (const Case& c : cases) check(c);
}

TEST(Wpg2Rle, DecodesEveryCodeAndDepth) {
  // clang-format off
  const std::vector<Case> cases = {
      {"a 3-byte element run makes two equal 24-bit pixels", Coder::Wpg2Rle, 2, 1, 24,
       {0x7D, 0x03, 0x81, 0x10, 0x20, 0x30}, kMemoryFill, true, {0xFF102030, 0xFF102030}},
      {"literal of two 3-byte elements", Coder::Wpg2Rle, 2, 1, 24,
       {0x7D, 0x03, 0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, kMemoryFill, true,
       {0xFF102030, 0xFF405060}},
      {"2-byte elements run across the row boundary", Coder::Wpg2Rle, 3, 2, 8,
       {0x7D, 0x02, 0x82, 0x0A, 0x0B}, kMemoryFill, true,
       {pal(10), pal(11), pal(10), pal(11), pal(10), pal(11)}},
      {"depth 1 takes palette entries 0 and 1", Coder::Wpg2Rle, 8, 1, 1, {0x00, 0xA5}, kMemoryFill,
       true, {pal(1), pal(0), pal(1), pal(0), pal(0), pal(1), pal(0), pal(1)}},
      {"depth 2", Coder::Wpg2Rle, 4, 1, 2, {0x00, 0x1B}, kMemoryFill, true,
       {pal(0), pal(1), pal(2), pal(3)}},
      {"depth 4", Coder::Wpg2Rle, 3, 1, 4, {0x01, 0x12, 0x30}, kMemoryFill, true,
       {pal(1), pal(2), pal(3)}},
      {"0x7F appends zero elements", Coder::Wpg2Rle, 4, 1, 8, {0x7D, 0x02, 0x7F, 0x01},
       kMemoryFill, true, {pal(0), pal(0), pal(0), pal(0)}},
      {"0xFF appends 0xFF elements", Coder::Wpg2Rle, 2, 1, 8, {0xFF, 0x01}, kMemoryFill, true,
       {pal(255), pal(255)}},
      {"0xFD repeats the last run element", Coder::Wpg2Rle, 4, 1, 8, {0x81, 0x07, 0xFD, 0x01},
       kMemoryFill, true, {pal(7), pal(7), pal(7), pal(7)}},
      {"0xFD before any run repeats a zero element", Coder::Wpg2Rle, 2, 1, 8, {0xFD, 0x01},
       kMemoryFill, true, {pal(0), pal(0)}},
      {"a row combined with an equal one by exclusive or is zero", Coder::Wpg2Rle, 2, 2, 8,
       {0x01, 0x05, 0x06, 0x7E, 0x01, 0x05, 0x06}, kMemoryFill, true,
       {pal(5), pal(6), pal(0), pal(0)}},
      {"0xFE 0x02 copies the first row twice", Coder::Wpg2Rle, 1, 3, 8, {0x00, 0x09, 0xFE, 0x02},
       kMemoryFill, true, {pal(9), pal(9), pal(9)}},
      {"0xFE past the last row rewrites the last row", Coder::Wpg2Rle, 1, 3, 8,
       {0x00, 0x09, 0xFE, 0x09}, kMemoryFill, true, {pal(9), pal(9), pal(9)}},
      {"a repeated row takes a pending exclusive or", Coder::Wpg2Rle, 1, 3, 8,
       {0x00, 0x03, 0x7E, 0xFE, 0x01}, kMemoryFill, true, {pal(3), pal(0), pal(0)}},
      {"a memory stream's end gives zero bytes", Coder::Wpg2Rle, 2, 2, 8, {0x00, 0x05},
       kMemoryFill, true, {pal(5), pal(0), pal(0), pal(0)}},
      {"a pending exclusive or still applies at the end", Coder::Wpg2Rle, 1, 2, 8,
       {0x00, 0x05, 0x7E}, kMemoryFill, true, {pal(5), pal(5)}},
      {"a file's end gives 0xFF bytes", Coder::Wpg2Rle, 2, 1, 8, {0x00, 0x05}, kFileFill, true,
       {pal(5), pal(255)}},
      // Failures.
      {"0x7E as the first code", Coder::Wpg2Rle, 1, 1, 8, {0x7E, 0x00, 0x01}, kMemoryFill, false,
       {}},
      {"0x7E inside a row", Coder::Wpg2Rle, 2, 1, 8, {0x00, 0x05, 0x7E}, kMemoryFill, false, {}},
      {"0xFE inside a row", Coder::Wpg2Rle, 2, 2, 8, {0x00, 0x05, 0xFE, 0x00}, kMemoryFill, false,
       {}},
      {"element size 0", Coder::Wpg2Rle, 1, 1, 8, {0x7D, 0x00}, kMemoryFill, false, {}},
      {"element size 9", Coder::Wpg2Rle, 1, 1, 8, {0x7D, 0x09}, kMemoryFill, false, {}},
  };
  // clang-format on
  for (const Case& c : cases) check(c);
}

TEST(Wpg2PlainRows, ReadEachRowAsOneItem) {
  // clang-format off
  const std::vector<Case> cases = {
      {"two rows of four 8-bit pixels", Coder::Wpg2Plain, 4, 2, 8, {0, 1, 2, 3, 4, 5, 6, 7},
       kMemoryFill, true, {pal(0), pal(1), pal(2), pal(3), pal(4), pal(5), pal(6), pal(7)}},
      {"one 24-bit pixel", Coder::Wpg2Plain, 1, 1, 24, {0x10, 0x20, 0x30}, kMemoryFill, true,
       {0xFF102030}},
      {"1-bit rows are padded to the byte, not further", Coder::Wpg2Plain, 3, 2, 1,
       {0xA0, 0x40}, kMemoryFill, true, {pal(1), pal(0), pal(1), pal(0), pal(1), pal(0)}},
      {"bytes the data lacks keep the previous row's", Coder::Wpg2Plain, 2, 2, 8, {1, 2, 3},
       kMemoryFill, true, {pal(1), pal(2), pal(3), pal(2)}},
      {"no data at all leaves rows of entry 0", Coder::Wpg2Plain, 2, 1, 8, {}, kFileFill, true,
       {pal(0), pal(0)}},
  };
  // clang-format on
  for (const Case& c : cases) check(c);
}

// The reader over a stream reads ahead in chunks, but must not set the
// stream's end state unless the decoder really asks for bytes past the end,
// and must serve the stream's own fill byte after it.
TEST(CodeReaderOverStream, ReadsAheadWithoutPassingTheEnd) {
  // 200 rows of 100 literal bytes: far more than one chunk.
  const std::uint32_t width = 100, height = 200;
  Bytes data;
  for (std::uint32_t r = 0; r < height; ++r) {
    data.push_back(static_cast<std::uint8_t>(width));
    for (std::uint32_t x = 0; x < width; ++x) data.push_back(static_cast<std::uint8_t>(r + x));
  }
  data.push_back(0x42);  // the next record's byte: decoding must not need it
  VMemStream stream(data.data(), static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint32_t> pixels(std::size_t{width} * height);
  glib::CodeReader in(&stream);
  ASSERT_TRUE(glib::wpg1::decodeBitmapRle(in, {pixels.data(), width, height, 8, kPalette.data()}));
  EXPECT_FALSE(stream.eof());
  EXPECT_FALSE(in.eof());
  for (std::uint32_t r = 0; r < height; r += 37)
    for (std::uint32_t x = 0; x < width; x += 13)
      ASSERT_EQ(pixels[r * width + x], pal((r + x) & 0xFF)) << x << "," << r;
}

TEST(CodeReaderOverStream, FindsZerosPastTheEndOfEitherStream) {
  const Bytes data = {0x01, 0x05};  // one pixel of a 1x2 bitmap, then nothing
  std::vector<std::uint32_t> pixels(2);
  // Both streams yield zeros there: a repeat of count 0 at the end fails,
  // from memory and from a file alike.
  VMemStream memory(const_cast<std::uint8_t*>(data.data()), 2);
  VStdioFileStream file;
  ASSERT_TRUE(file.open(wpgtest::writeTempFile(data, "fill.bin").c_str(), "rb"));
  for (VStream* stream : {static_cast<VStream*>(&memory), static_cast<VStream*>(&file)}) {
    glib::CodeReader in(stream);
    EXPECT_FALSE(glib::wpg1::decodeBitmapRle(in, {pixels.data(), 1, 2, 8, kPalette.data()}));
    EXPECT_EQ(pixels[0], pal(5));
    EXPECT_TRUE(stream->eof());
  }
}

// Huge bitmaps whose data ends at once must not cost time in proportion to
// the pixels they claim beyond what the rows need, nor memory for rows of
// depths that are never shown.
TEST(Wpg1Rle, AbsurdDepthNeedsNoRowBuffer) {
  const std::uint32_t width = 65535;
  std::vector<std::uint32_t> pixels(width);
  const Bytes data = {};
  glib::CodeReader in(std::span<const std::uint8_t>(data.data(), data.size()), kFileFill);
  // 65535 bits a pixel: half a gigabyte a row if it were kept.
  EXPECT_TRUE(glib::wpg1::decodeBitmapRle(in, {pixels.data(), width, 1, 65535, kPalette.data()}));
  EXPECT_EQ(pixels[0], kClear);
}

}  // namespace

namespace {

// Past the end of the data the decoders finish the rows at once instead of
// reading fill bytes one code at a time; the pixels must be those that
// reading the same fill bytes as data would give.
TEST(RleEndOfData, FinishesAsExplicitFillBytesWould) {
  struct Prefix {
    const char* name;
    Coder coder;
    std::uint32_t bits;
    Bytes data;
    std::uint8_t fill;
  };
  // clang-format off
  const std::vector<Prefix> cases = {
      {"version 1, file, mid-row", Coder::Wpg1Rle, 8, {0x02, 0x07, 0x08, 0x01, 0x09}, kFileFill},
      {"version 1, file, depth 4", Coder::Wpg1Rle, 4, {0x81, 0x12}, kFileFill},
      {"version 1, file, cut inside a literal", Coder::Wpg1Rle, 24, {0x05, 0x10, 0x20}, kFileFill},
      {"version 2, memory, mid-row", Coder::Wpg2Rle, 8, {0x01, 0x07, 0x08}, kMemoryFill},
      {"version 2, memory, exclusive or pending", Coder::Wpg2Rle, 8,
       {0x84, 0x03, 0x7E}, kMemoryFill},
      {"version 2, file, element size 3", Coder::Wpg2Rle, 24, {0x7D, 0x03, 0x80, 1, 2, 3},
       kFileFill},
      {"version 2, file, exclusive or pending", Coder::Wpg2Rle, 4, {0x81, 0x5A, 0x7E}, kFileFill},
  };
  // clang-format on
  const std::uint32_t width = 5, height = 6;
  for (const Prefix& p : cases) {
    SCOPED_TRACE(p.name);
    Bytes padded = p.data;
    padded.insert(padded.end(), 4096, p.fill);
    const Decoded cut = decode(p.coder, width, height, p.bits, p.data, p.fill);
    const Decoded full = decode(p.coder, width, height, p.bits, padded, p.fill);
    EXPECT_EQ(cut.ok, full.ok);
    EXPECT_EQ(cut.pixels, full.pixels);
  }
}

}  // namespace
