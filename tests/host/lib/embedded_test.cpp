// SPDX-License-Identifier: MIT
// Pictures embedded in a version-2 file reach the host's decoder with the
// identifier of their format and come back drawn into the capsule's box.
#include <gtest/gtest.h>

#include "host/lib/filter_host.h"
#include "host/lib/render.h"
#include "platform/graphics/image.h"
#include "platform/graphics/record.h"
#include "tests/host/fixtures.h"
#include "tests/host/picture_files.h"

namespace {

using hosttest::Bytes;

// A 1-inch picture whose only content is one embedded picture of the given
// format code, placed over the whole picture.
Bytes embedding(std::uint8_t formatCode, const Bytes& picture) {
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 1200, 1200);
  hosttest::addCapsule(file, formatCode, picture);
  return file.end().bytes();
}

// Smooth scaling of a 2 x 2 picture mixes a little of the neighbours even
// into the middle of each quarter.
constexpr int kTolerance = 16;

::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > kTolerance || e - a > kTolerance) {
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(EmbeddedPictures, EachFormatIsDecodedAndDrawnUpright) {
  constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                          kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
  const struct {
    const char* name;
    std::uint8_t code;
    Bytes picture;
    std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {"TGA", 28, hosttest::quadTga(), kRed, kGreen, kBlue, kWhite},
      {"PCX", 19, hosttest::quadPcx(), kRed, kGreen, kBlue, kWhite},
      {"XBM", 32, hosttest::quadXbm(), kBlack, kWhite, kWhite, kBlack},
      // Formats the filter has no code for come as "unknown".
      {"PNG", 99, hosttest::quadPng(), kRed, kGreen, kBlue, kWhite},
      {"BMP", 99, hosttest::quadBmp(), kRed, kGreen, kBlue, kWhite},
  };
  std::string error;
  auto filter = host::FilterHost::open(OWPG_FILTER_MODULE, error);
  ASSERT_TRUE(filter) << error;
  std::uint32_t decodedBefore = filter->decoder().decoded;
  for (const auto& c : cases) {
    const Bytes file = embedding(c.code, c.picture);
    std::unique_ptr<host::Layer> layer;
    const host::Report report = filter->load(host::Source::memory(file, c.name), layer, nullptr);
    ASSERT_TRUE(report.ok()) << c.name << ": " << report.message;
    EXPECT_EQ(filter->decoder().decoded, ++decodedBefore) << c.name;

    const std::string out = wpgtest::tempDir() + "/embedded.png";
    host::RenderOptions options;
    options.width = 64;
    options.height = 64;
    ASSERT_TRUE(host::renderLayer(*layer, host::OutputFormat::Png, out, options, error)) << error;
    const hosttest::Picture png = hosttest::readPng(out);
    ASSERT_EQ(png.width, 64u) << c.name;
    // The middle of each quarter; scaling blurs only the borders between.
    EXPECT_TRUE(near(png.at(16, 16), c.topLeft)) << c.name;
    EXPECT_TRUE(near(png.at(48, 16), c.topRight)) << c.name;
    EXPECT_TRUE(near(png.at(16, 48), c.bottomLeft)) << c.name;
    EXPECT_TRUE(near(png.at(48, 48), c.bottomRight)) << c.name;
  }

  // A picture no decoder reads draws nothing and fails nothing.
  const Bytes unknown = embedding(31 /* WMF */, hosttest::textBytes("not decodable"));
  std::unique_ptr<host::Layer> layer;
  EXPECT_TRUE(filter->load(host::Source::memory(unknown, "WMF"), layer, nullptr).ok());
  EXPECT_EQ(filter->decoder().decoded, decodedBefore);
}

// A decoded picture is held once: the recording keeps the decoder's pages,
// premultiplied, rather than a copy of them, and they draw as decoded.
TEST(EmbeddedPictures, TheRecordingKeepsTheDecodedPixelsRatherThanACopy) {
  hosttest::PngSpec spec;
  spec.colorType = 6;  // RGBA: opaque blue, half-transparent red, clear, opaque white
  spec.rows = {{0, 0, 255, 255, 255, 0, 0, 128}, {0, 0, 0, 0, 255, 255, 255, 255}};
  std::string error;
  auto filter = host::FilterHost::open(OWPG_FILTER_MODULE, error);
  ASSERT_TRUE(filter) << error;
  const Bytes file = embedding(99, hosttest::pngFile(spec));
  std::unique_ptr<host::Layer> layer;
  const host::Report report = filter->load(host::Source::memory(file, "rgba"), layer, nullptr);
  ASSERT_TRUE(report.ok()) << report.message;
  const auto* picture = platform::graphics::asMetafile(layer->nativePicture());
  ASSERT_NE(picture, nullptr);
  const platform::graphics::BitmapSnapshot* bitmap = nullptr;
  for (const auto& op : picture->content->ops) {
    if (const auto* image = std::get_if<platform::graphics::ImageOp>(&op)) {
      if (const auto* held = std::get_if<std::shared_ptr<const platform::graphics::BitmapSnapshot>>(
              &image->source)) {
        bitmap = held->get();
      }
    }
  }
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(bitmap->pixels.shared()) << "the recording copied the decoded pixels";
  const std::uint32_t* pixels = bitmap->pixels.get();
  EXPECT_EQ(pixels[0], 0xFF0000FFu);
  EXPECT_EQ(pixels[1], 0x80800000u) << "half-transparent red, premultiplied once";
  EXPECT_EQ(pixels[2], 0u);
  EXPECT_EQ(pixels[3], 0xFFFFFFFFu);

  const std::string out = wpgtest::tempDir() + "/embedded-rgba.png";
  host::RenderOptions options;
  options.width = options.height = 64;
  options.background = 0xFF000000;
  ASSERT_TRUE(host::renderLayer(*layer, host::OutputFormat::Png, out, options, error)) << error;
  const hosttest::Picture png = hosttest::readPng(out);
  ASSERT_EQ(png.width, 64u);
  EXPECT_TRUE(near(png.at(48, 16), 0xFF800000)) << "half red over black";
  EXPECT_TRUE(near(png.at(16, 48), 0xFF000000)) << "clear over black";
}

}  // namespace

namespace {

// A picture over the budget of a small output is decoded reduced and drawn
// into the same box as when it is decoded whole: the two renders agree
// everywhere but next to the quarters' borders, the translucent quarter
// included (premultiplied once), and nothing is left out.
TEST(EmbeddedPictures, APictureReducedForASmallOutputDrawsAsTheWholeOneDoes) {
  constexpr std::uint32_t kSide = 2100;  // 4.4 Mpixel, over the floor of the budget
  hosttest::PngSpec spec;
  spec.width = spec.height = kSide;
  spec.colorType = 6;
  for (std::uint32_t y = 0; y < kSide; ++y) {
    Bytes row;
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const bool left = x < kSide / 2, top = y < kSide / 2;
      const std::uint32_t c =
          top ? (left ? 0xFFFF0000 : 0xFF00FF00) : (left ? 0xFF0000FF : 0x80FFFFFF);
      for (int shift : {16, 8, 0, 24}) row.push_back(std::uint8_t(c >> shift));
    }
    spec.rows.push_back(std::move(row));
  }
  const Bytes file = embedding(99, hosttest::pngFile(spec));
  std::string error;
  auto filter = host::FilterHost::open(OWPG_FILTER_MODULE, error);
  ASSERT_TRUE(filter) << error;
  const auto render = [&](std::int64_t drawnPixels, const char* name) {
    filter->setDrawnPixels(drawnPixels);
    std::unique_ptr<host::Layer> layer;
    const host::Report report = filter->load(host::Source::memory(file, name), layer, nullptr);
    EXPECT_TRUE(report.ok()) << name << ": " << report.message;
    EXPECT_TRUE(report.warnings.empty()) << name << ": " << report.warnings[0];
    const std::string out = wpgtest::tempDir() + "/" + name + ".png";
    host::RenderOptions options;
    options.width = options.height = 64;
    EXPECT_TRUE(layer && host::renderLayer(*layer, host::OutputFormat::Png, out, options, error))
        << error;
    return hosttest::readPng(out);
  };
  const hosttest::Picture whole = render(0, "whole");
  const hosttest::Picture reduced = render(64 * 64, "reduced");
  ASSERT_EQ(whole.width, 64u);
  ASSERT_EQ(reduced.width, 64u);
  EXPECT_TRUE(near(reduced.at(48, 48), 0x80FFFFFF)) << "straight in the output";
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      if (x == 31 || x == 32 || y == 31 || y == 32) continue;
      EXPECT_TRUE(near(reduced.at(x, y), whole.at(x, y))) << "(" << x << ", " << y << ")";
    }
  }
}

}  // namespace
