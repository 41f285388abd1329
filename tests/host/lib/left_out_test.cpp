// SPDX-License-Identifier: MIT
// Parts of a picture left out for the pixel budget: the load still
// succeeds with the rest, and the report says which part and why.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/lib/filter_host.h"
#include "tests/host/fixtures.h"
#include "tests/host/picture_files.h"

namespace {

using hosttest::Bytes;

constexpr std::uint8_t kDrawingClass = 4, kRectangle = 24, kBitmapData = 14, kTga = 28;
constexpr std::uint8_t kDepth8 = 4, kRunLength = 1;

// A filled rectangle, so that the picture draws something whatever is left out.
void addRectangle(wpgtest::Wpg2File& file) {
  Bytes rectangle = wpgtest::le({0x00, 0x20});  // filled
  for (std::int16_t v : {100, 100, 600, 600}) wpgtest::i16(rectangle, v);
  file.record(kDrawingClass, kRectangle, rectangle);
}

// Bitmap data of width x height with no rows: it claims its pixels on the
// picture's budget before its (missing) rows are decoded.
void addBitmap(wpgtest::Wpg2File& file, std::uint16_t width, std::uint16_t height) {
  file.record(kDrawingClass, kBitmapData,
              wpgtest::wpg2BitmapData(width, height, kDepth8, kRunLength, {}));
}

std::vector<std::string> warningsOf(const Bytes& file) {
  std::string error;
  auto filter = host::FilterHost::open(OWPG_FILTER_MODULE, error);
  EXPECT_TRUE(filter) << error;
  if (!filter) return {"no filter"};
  std::unique_ptr<host::Layer> layer;
  const host::Report report = filter->load(host::Source::memory(file, "left-out"), layer, nullptr);
  EXPECT_TRUE(report.ok()) << report.message;
  return report.warnings;
}

TEST(LeftOut, BitmapsAndEmbeddedPicturesBeyondTheBudgetAreReported) {
  const std::string budget = "budget of 67108864 pixels";
  wpgtest::Wpg2File withinBudget;
  withinBudget.start();
  addRectangle(withinBudget);
  addBitmap(withinBudget, 8192, 8192);  // exactly the budget
  wpgtest::Wpg2File overBudget;
  overBudget.start();
  addRectangle(overBudget);
  addBitmap(overBudget, 16384, 4097);  // 16384 pixels over it
  // The budget is the picture's: a bitmap taking all of it leaves nothing
  // for an embedded picture after it.
  wpgtest::Wpg2File shared;
  shared.start(1200, 1200, 0, 0, 1200, 1200);
  addBitmap(shared, 8192, 8192);
  hosttest::addCapsule(shared, kTga, hosttest::quadTga());
  // The host refuses an embedded picture from its header, before decoding.
  wpgtest::Wpg2File hugePng;
  hugePng.start(1200, 1200, 0, 0, 1200, 1200);
  Bytes png = hosttest::kPngSignature;
  wpgtest::bytes(
      png, hosttest::pngChunk("IHDR", wpgtest::le({0, 0, 0x40, 0, 0, 0, 0x10, 1, 8, 2, 0, 0, 0})));
  wpgtest::bytes(png, hosttest::pngChunk("IDAT", {}));
  hosttest::addCapsule(hugePng, 99, png);
  const struct {
    const char* name;
    Bytes file;
    std::vector<std::string> warnings;
  } cases[] = {
      {"a bitmap at the budget", withinBudget.end().bytes(), {}},
      {"a bitmap over it",
       overBudget.end().bytes(),
       {"a version-2 bitmap of 16384 x 4097 pixels was left out: the picture's bitmaps would "
        "pass their " +
        budget}},
      {"an embedded picture after a bitmap at the budget",
       shared.end().bytes(),
       {"an embedded picture of 2 x 2 pixels was left out: the picture's bitmaps would pass "
        "their " +
        budget}},
      {"an embedded PNG over the host's budget",
       hugePng.end().bytes(),
       {"an embedded picture of 16384 x 4097 pixels was left out: the picture's embedded "
        "pictures would pass their " +
        budget + " (67108864 left)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(warningsOf(c.file), c.warnings) << c.name;
}

TEST(LeftOut, EmbeddedPicturesShareTheHostsBudgetWithinOneLoad) {
  host::PictureDecoder decoder;
  const Bytes quad = hosttest::quadPng();
  const auto decode = [&] {
    glib::RasterImage* image = decoder.decode(quad.data(), static_cast<std::uint32_t>(quad.size()),
                                              host::kFormatUnknown, 0, 0);
    const bool drawn = image != nullptr;
    if (image != nullptr) image->reset();
    delete image;
    return drawn;
  };
  decoder.startLoad(5);
  EXPECT_TRUE(decode()) << "4 of 5 pixels";
  EXPECT_FALSE(decode()) << "4 more would pass 5";
  EXPECT_EQ(decoder.takeNotes(),
            std::vector<std::string>{"an embedded picture of 2 x 2 pixels was left out: the "
                                     "picture's embedded pictures would pass their budget of 5 "
                                     "pixels (1 left)"});
  decoder.startLoad(5);
  EXPECT_TRUE(decode()) << "a new load, a new budget";
  EXPECT_TRUE(decoder.takeNotes().empty());
}

// A load for a small output decodes an embedded picture far larger than it
// is drawn at a fraction of its size; one for any size decodes it whole.
// Neither leaves it out.
TEST(LeftOut, ALoadForASmallOutputDecodesAHugeEmbeddedPictureReduced) {
  hosttest::PngSpec big;
  big.width = big.height = 3000;
  big.colorType = 0;
  big.rows.assign(3000, Bytes(3000, 0x40));
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 1200, 1200);
  addRectangle(file);
  hosttest::addCapsule(file, 99, hosttest::pngFile(big));
  const Bytes bytes = file.end().bytes();
  std::string error;
  auto filter = host::FilterHost::open(OWPG_FILTER_MODULE, error);
  ASSERT_TRUE(filter) << error;
  std::unique_ptr<host::Layer> layer;
  EXPECT_TRUE(filter->load(host::Source::memory(bytes, "big"), layer, nullptr).warnings.empty());
  filter->setDrawnPixels(128 * 128);
  const host::Report small = filter->load(host::Source::memory(bytes, "big"), layer, nullptr);
  ASSERT_TRUE(small.ok()) << small.message;
  EXPECT_TRUE(small.warnings.empty()) << small.warnings[0];
}

// The budget follows the size the picture is drawn at, down to a floor.
TEST(LeftOut, TheEmbeddedPicturesBudgetScalesWithTheOutput) {
  EXPECT_EQ(host::decodedPixelsFor(0), host::kMaxDecodedPixels) << "size not known";
  EXPECT_EQ(host::decodedPixelsFor(128 * 128), host::kDecodedPixelsFloor);
  EXPECT_EQ(host::decodedPixelsFor(1024 * 1024), 16 * 1024 * 1024);
  EXPECT_EQ(host::decodedPixelsFor(std::int64_t{1} << 40), host::kMaxDecodedPixels);
  host::PictureDecoder decoder;
  decoder.startLoad(host::kMaxDecodedPixels, 1);
  const Bytes quad = hosttest::quadPng();
  glib::RasterImage* image = decoder.decode(quad.data(), static_cast<std::uint32_t>(quad.size()),
                                            host::kFormatUnknown, 0, 0);
  ASSERT_NE(image, nullptr) << "within the floor";
  image->reset();
  delete image;
  // An 8192 x 8192 picture for a 128 px thumbnail passes that budget: it is
  // decoded at a fraction, no larger than it is drawn, with no note.
  hosttest::PngSpec huge;
  huge.width = huge.height = 8192;
  huge.colorType = 0;
  huge.rows.assign(8192, Bytes(8192, 0x80));
  const Bytes hugePng = hosttest::pngFile(huge);
  decoder.startLoad(host::kMaxDecodedPixels, 128 * 128);
  image = decoder.decode(hugePng.data(), static_cast<std::uint32_t>(hugePng.size()),
                         host::kFormatUnknown, 0, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 128);
  EXPECT_EQ(image->height, 128);
  image->reset();
  delete image;
  EXPECT_TRUE(decoder.takeNotes().empty());
}

}  // namespace
