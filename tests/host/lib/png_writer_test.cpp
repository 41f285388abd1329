// SPDX-License-Identifier: MIT
// The PNG writer picks the smallest exact pixel kind and every kind reads
// back as the straight colours of the premultiplied input.
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/lib/png_writer.h"

namespace {

using host::PngSettings;
using host::PremultipliedPixels;

constexpr int kGrey = PNG_COLOR_TYPE_GRAY, kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA,
              kPalette = PNG_COLOR_TYPE_PALETTE, kRgb = PNG_COLOR_TYPE_RGB,
              kRgba = PNG_COLOR_TYPE_RGB_ALPHA;

std::uint32_t premultiply(std::uint32_t c) {
  const std::uint32_t a = c >> 24;
  auto m = [a](std::uint32_t v) { return (v * a + 127) / 255; };
  return a << 24 | m(c >> 16 & 0xff) << 16 | m(c >> 8 & 0xff) << 8 | m(c & 0xff);
}

// A picture as the renderer leaves it: premultiplied rows, with spare
// words at the end of each row as cairo's stride may have.
struct Surface {
  int width, height;
  std::vector<std::uint32_t> words;
  static constexpr int kSpare = 3;
  Surface(int w, int h, const std::function<std::uint32_t(int, int)>& straight)
      : width(w), height(h), words(std::size_t(w + kSpare) * h, 0xdeadbeef) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        words[std::size_t(y) * (w + kSpare) + x] = premultiply(straight(x, y));
  }
  PremultipliedPixels view() const {
    return {reinterpret_cast<const unsigned char*>(words.data()),
            static_cast<std::ptrdiff_t>((width + kSpare) * 4), width, height};
  }
};

std::vector<unsigned char> encode(const Surface& s, PngSettings settings = {},
                                  std::uint32_t under = 0) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  std::string error;
  PremultipliedPixels pixels = s.view();
  pixels.under = under;
  EXPECT_TRUE(host::writePng(f, pixels, settings, error)) << error;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::ftell(f)));
  std::rewind(f);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  return bytes;
}

// Straight 0xAARRGGBB pixels of a PNG held in memory.
std::vector<std::uint32_t> decode(const std::vector<unsigned char>& png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint32_t> pixels;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return pixels;
  image.format = PNG_FORMAT_BGRA;
  pixels.resize(std::size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

// What a reader gets back: transparent pixels have no colour.
std::uint32_t expected(std::uint32_t straight) { return straight >> 24 == 0 ? 0 : straight; }

struct Case {
  const char* what;
  std::function<std::uint32_t(int, int)> pixel;
  int colourType;
  int bitDepth;
};

TEST(PngWriter, PicksTheSmallestExactKindAndReadsBack) {
  const Case cases[] = {
      {"two opaque colours", [](int x, int y) { return (x + y) % 2 ? 0xff102030u : 0xffffffffu; },
       kPalette, 1},
      {"three colours, one transparent",
       [](int x, int) { return x % 3 == 0   ? 0u
                               : x % 3 == 1 ? 0x80ff0000u
                                            : 0xff00ff00u; },
       kPalette, 2},
      {"sixteen colours", [](int x, int y) { return 0xff000000u | ((x + y) % 16) * 0x0f0301u; },
       kPalette, 4},
      {"two hundred colours",
       [](int x, int y) { return 0xff000000u | ((x * 7 + y) % 200) * 0x010203u; }, kPalette, 8},
      {"seventeen opaque greys", [](int x, int) { return 0xff000000u | (x % 17) * 0x0f0f0fu; },
       kGrey, 8},
      {"greys with alpha",
       [](int x, int y) { return (std::uint32_t(x * 5 + y) % 256) << 24 | 0x404040u; }, kGreyAlpha,
       8},
      {"many opaque colours",
       [](int x, int y) { return 0xff000000u | std::uint32_t(x * 2713 + y * 97); }, kRgb, 8},
      // Transparency and more greys than a palette holds come first; the
      // colour on the last row must still be seen.
      {"greys with alpha, then one colour",
       [](int x, int y) {
         const std::uint32_t grey = std::uint32_t(x + y * 37) % 256 * 0x010101u;
         return y == 10 && x == 36 ? 0xffd80000u
                                   : (std::uint32_t(x * 5 + y) % 255 + 1) << 24 | grey;
       },
       kRgba, 8},
      {"many colours with alpha",
       [](int x, int y) {
         return std::uint32_t(x * 3 + 1) << 24 | (std::uint32_t(x * 2713 + y * 97) & 0xffffff);
       },
       kRgba, 8},
  };
  // 37 columns: packed palette rows end inside a byte.
  constexpr int kWidth = 37, kHeight = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface surface(kWidth, kHeight, c.pixel);
    const std::vector<unsigned char> png = encode(surface);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], c.bitDepth);  // IHDR
    EXPECT_EQ(png[25], c.colourType);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> back = decode(png, width, height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Premultiplying loses low bits of colour under small alpha.
        const std::uint32_t want = expected(c.pixel(x, y)), got = back[std::size_t(y) * kWidth + x];
        const int tolerance =
            (want >> 24) == 0 || (want >> 24) == 255 ? 0 : int(255 / (want >> 24)) + 1;
        for (int shift : {0, 8, 16, 24}) {
          const int d = int(want >> shift & 0xff) - int(got >> shift & 0xff);
          ASSERT_LE(std::abs(d), tolerance)
              << "pixel " << x << "," << y << " want " << std::hex << want << " got " << got;
        }
      }
    }
  }
}

// Laid over an opaque colour while written, the pixels come out exactly as
// cairo lays the same image over that background.
TEST(PngWriter, LaysThePixelsOverAColourAsCairoDoes) {
  // Every alpha, with colours that differ per row.
  const Surface s(256, 4, [](int x, int y) {
    const std::uint32_t colours[4] = {0xFFFFFF, 0xFF0000, 0x12A4C8, 0x000000};
    return std::uint32_t(x) << 24 | colours[y];
  });
  for (std::uint32_t background : {0xFFFFFFFFu, 0xFF000000u, 0xFF336699u}) {
    SCOPED_TRACE(::testing::Message() << std::hex << background);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, (background >> 16 & 0xff) / 255.0, (background >> 8 & 0xff) / 255.0,
                         (background & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(s.view().data), CAIRO_FORMAT_ARGB32, s.width, s.height,
        static_cast<int>(s.view().stride));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    cairo_surface_flush(target);

    int w = 0, h = 0;
    const std::vector<std::uint32_t> written = decode(encode(s, {}, background), w, h);
    ASSERT_EQ(written.size(), std::size_t(s.width) * s.height);
    const unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    int differ = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const auto laid = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        differ += written[std::size_t(y) * s.width + x] != laid;
      }
    EXPECT_EQ(differ, 0);
    cairo_surface_destroy(target);
  }
}

// Written over its own pixels (the filtered rows into the room before
// them), a picture of every kind gives the same file as from a copy; with
// less room than a byte per row the pixels are left alone.
TEST(PngWriter, WritesOverItsPixelsTheSameFile) {
  const struct {
    const char* what;
    std::function<std::uint32_t(int, int)> pixel;
    std::uint32_t under;
  } cases[] = {
      {"two colours (palette)", [](int x, int y) { return (x + y) % 2 ? 0xff102030u : 0u; }, 0},
      {"greys", [](int x, int) { return 0xff000000u | (x % 200) * 0x010101u; }, 0},
      {"greys with alpha",
       [](int x, int y) { return std::uint32_t(x + y) % 256 << 24 | 0x404040u; }, 0},
      {"opaque colours",
       [](int x, int y) { return 0xff000000u | std::uint32_t(x * 2713 + y * 97); }, 0},
      {"colours with alpha",
       [](int x, int y) {
         return std::uint32_t(x * 7 + y) % 256 << 24 |
                (std::uint32_t(x * 2713 + y * 97) & 0xffffff);
       },
       0},
      {"colours with alpha over white",
       [](int x, int y) {
         return std::uint32_t(x * 7 + y) % 256 << 24 |
                (std::uint32_t(x * 2713 + y * 97) & 0xffffff);
       },
       0xffffffffu},
  };
  // Taller than wide: the rows' lengthening passes a whole row.
  for (const auto& [width, height] : {std::pair{37, 11}, std::pair{3, 90}, std::pair{300, 200}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << width << " x " << height);
      const Surface copy(width, height, c.pixel);
      std::vector<std::uint32_t> packed;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          packed.push_back(copy.words[std::size_t(y) * (width + Surface::kSpare) + x]);
      const std::vector<unsigned char> want = encode(copy, {}, c.under);
      // The room keeps the pixels' words aligned: the fewest whole words
      // that hold a byte per row, and the most that do not.
      const std::size_t enough = (std::size_t(height) + 3) / 4 * 4;
      const std::size_t tooLittle = (std::size_t(height) - 1) / 4 * 4;
      for (const std::size_t room : {enough, tooLittle}) {
        std::vector<unsigned char> block(room + packed.size() * 4);
        std::memcpy(block.data() + room, packed.data(), packed.size() * 4);
        const std::vector<unsigned char> before = block;
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::string error;
        const PremultipliedPixels pixels{block.data() + room, std::ptrdiff_t(width) * 4, width,
                                         height, c.under};
        ASSERT_TRUE(host::writePngOverPixels(f, block.data(), pixels, {}, error)) << error;
        std::vector<unsigned char> got(static_cast<std::size_t>(std::ftell(f)));
        std::rewind(f);
        ASSERT_EQ(std::fread(got.data(), 1, got.size(), f), got.size());
        std::fclose(f);
        EXPECT_EQ(got, want) << "room " << room;
        EXPECT_EQ(block != before, room == enough) << "room " << room;
      }
    }
  }
}

TEST(PngWriter, UserLevelTradesSizeForTime) {
  const Surface surface(300, 200, [](int x, int y) {
    return 0xff000000u | std::uint32_t(x * x + y * 3) % 1000 * 0x4021u;
  });
  const auto fastest = encode(surface, {0, 0});
  const auto chosen = encode(surface);
  const auto smallest = encode(surface, {0, host::kPngLevelMax});
  EXPECT_GT(fastest.size(), chosen.size());
  EXPECT_LE(smallest.size(), chosen.size());
  int w = 0, h = 0;
  EXPECT_EQ(decode(fastest, w, h), decode(smallest, w, h));
}

TEST(PngWriter, RecordsTheResolutionAndRefusesAnEmptyPicture) {
  const Surface surface(4, 4, [](int, int) { return 0xff336699u; });
  const auto png = encode(surface, {300, -1});
  // pHYs at 300 dpi: 11811 pixels per metre.
  const unsigned char phys[] = {'p', 'H', 'Y', 's', 0, 0, 0x2e, 0x23, 0, 0, 0x2e, 0x23, 1};
  EXPECT_NE(std::search(png.begin(), png.end(), std::begin(phys), std::end(phys)), png.end());

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::string error;
  PremultipliedPixels empty = surface.view();
  empty.height = 0;
  EXPECT_FALSE(host::writePng(f, empty, {}, error));
  EXPECT_EQ(error, "empty picture");
  std::fclose(f);
}

// A reader that stops at the pixels does not look at the chunks after them:
// walk the whole file, checking each chunk's length and CRC.
TEST(PngWriter, EveryChunkIsWholeAndCarriesItsCrc) {
  const Case cases[] = {
      {"palette with transparency", [](int x, int) { return x % 3 == 0 ? 0u : 0xff00ff00u; },
       kPalette, 2},
      {"grey", [](int x, int) { return 0xff000000u | (x % 17) * 0x0f0f0fu; }, kGrey, 8},
      {"truecolour with alpha",
       [](int x, int y) { return std::uint32_t(x * 3 + 1) << 24 | std::uint32_t(y * 977); }, kRgba,
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> png = encode(Surface(37, 11, c.pixel), {96, -1});
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE(png.size(), sizeof signature);
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    std::vector<std::string> types;
    std::size_t at = sizeof signature;
    auto word = [&](std::size_t i) {
      return std::uint32_t(png[i]) << 24 | std::uint32_t(png[i + 1]) << 16 |
             std::uint32_t(png[i + 2]) << 8 | png[i + 3];
    };
    while (at + 12 <= png.size()) {
      const std::uint32_t length = word(at);
      ASSERT_LE(at + 12 + length, png.size());
      types.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
      const auto crc = crc32(0, &png[at + 4], 4 + length);
      EXPECT_EQ(word(at + 8 + length), crc) << types.back();
      at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    EXPECT_EQ(std::count(types.begin(), types.end(), "PLTE"), c.colourType == kPalette ? 1 : 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), "pHYs"), 1);
  }
}

}  // namespace
