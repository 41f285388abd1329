// SPDX-License-Identifier: MIT
// The PNGs embedded in SVG: every chunk whole and checked, and the pixels
// read back as the straight colours of the premultiplied input.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/premultiply.h"
#include "platform/svg/png_bytes.h"

namespace {

std::uint32_t word(const std::string& s, std::size_t i) {
  return std::uint32_t(static_cast<unsigned char>(s[i])) << 24 |
         std::uint32_t(static_cast<unsigned char>(s[i + 1])) << 16 |
         std::uint32_t(static_cast<unsigned char>(s[i + 2])) << 8 |
         static_cast<unsigned char>(s[i + 3]);
}

TEST(SvgPngBytes, OpaqueAndTranslucentPixelsReadBackFromCheckedChunks) {
  constexpr int kWidth = 7, kHeight = 5, kStride = kWidth + 2;  // rows with spare words
  const struct {
    const char* what;
    std::uint32_t (*premultiplied)(int, int);
    int colourType;
  } cases[] = {
      {"opaque",
       [](int x, int y) {
         return 0xff000000u | std::uint32_t(x * 40 << 16 | y * 50 << 8 | (x ^ y));
       },
       PNG_COLOR_TYPE_RGB},
      {"translucent",
       [](int x, int y) {
         const std::uint32_t a = std::uint32_t(x * 36 + y);
         return a << 24 | (a / 2) << 16 | (a / 3) << 8 | (x == 0 ? 0 : a);
       },
       PNG_COLOR_TYPE_RGB_ALPHA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> pixels(std::size_t(kStride) * kHeight, 0xdeadbeef);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels[std::size_t(y) * kStride + x] = c.premultiplied(x, y);
    const std::string png = platform::graphics::svg::pngBytes(
        reinterpret_cast<const unsigned char*>(pixels.data()), kStride * 4, kWidth, kHeight);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(static_cast<unsigned char>(png[25]), c.colourType);  // IHDR
    std::vector<std::string> types;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
      const std::uint32_t length = word(png, at);
      ASSERT_LE(at + 12 + length, png.size());
      types.push_back(png.substr(at + 4, 4));
      const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), 4 + length);
      EXPECT_EQ(word(png, at + 8 + length), crc) << types.back();
      at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> back(std::size_t(image.width) * image.height);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    ASSERT_EQ(image.width, unsigned(kWidth));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(back[std::size_t(y) * kWidth + x],
                  platform::graphics::unpremultiply(c.premultiplied(x, y)))
            << x << "," << y;
  }
  EXPECT_EQ(platform::graphics::svg::pngBytes(nullptr, 0, 0, 0), "");
}

}  // namespace
