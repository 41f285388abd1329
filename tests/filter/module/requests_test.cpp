// SPDX-License-Identifier: MIT
// GetFileInfo and LoadImageData: every exit with its result and message,
// the information record, and the layer a load appends.
#include "filter/boundary/requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "filter/interpreter/wpg_loader.h"
#include "filter/module/layer_assembly.h"
#include "platform/graphics/dump.h"
#include "platform/system/windows.h"
#include "tests/support/bytes.h"
#include "tests/support/wpg_builder.h"

namespace {

using glib::ResultCode;
using wpgtest::Bytes;

constexpr std::uint8_t kRectangle = 7;
constexpr std::uint8_t kFillAttributes = 1;
constexpr std::uint8_t kBitmapType2 = 20;

const char* codeName(ResultCode c) {
  switch (c) {
    case glib::RCOK: return "RCOK";
    case glib::BADI: return "BADI";
    case glib::NSUP: return "NSUP";
    case glib::UNSF: return "UNSF";
    case glib::MISS: return "MISS";
    case glib::WERR: return "WERR";
  }
  return "?";
}

using wpgtest::words;

// A version-1 picture of 2400 x 1200 units, filled edge to edge.
Bytes goodV1(Bytes head = wpgtest::prefix()) {
  wpgtest::Wpg1File f(std::move(head));
  f.start(2400, 1200);
  f.record(kFillAttributes, Bytes{1, 4});
  f.record(kRectangle, words({0, 0, 2400, 1200}));
  f.end();
  return f.bytes();
}

Bytes goodV2(std::uint8_t minor = 0) {
  wpgtest::Wpg2File f(wpgtest::prefix(2, minor));
  f.start(1200, 1200, 0, 0, 2400, 1200);
  f.end();
  return f.bytes();
}

Bytes patched(Bytes b, std::size_t offset, std::uint8_t expectedOld, std::uint8_t value) {
  EXPECT_EQ(b.at(offset), expectedOld) << "stale patch at " << offset;
  b[offset] = value;
  return b;
}

Bytes junkThen(std::size_t junk, const Bytes& file) {
  Bytes b(junk, 0x20);
  b.insert(b.end(), file.begin(), file.end());
  return b;
}

struct Outcome {
  ResultCode info;
  ResultCode load;
  const char* infoMessage;  // what the host's string holds afterwards
  const char* loadMessage;
};

struct ExitCase {
  const char* what;
  Bytes file;
  Outcome expected;
};

constexpr const char* kUntouched = "(untouched)";
constexpr const char* kEncrypted = "Encrypted image";
constexpr const char* kUnsupported = "Unsupported level of WPG image";

TEST(Requests, AnswerEachKindOfFileWithItsCodeAndMessage) {
  Bytes dataOffsetTooFar = goodV1();
  dataOffsetTooFar[4] = 0x00;
  dataOffsetTooFar[5] = 0x10;  // 4096: beyond the memory block
  Bytes dataOffsetHuge = goodV1();
  dataOffsetHuge[7] = 0x80;
  Bytes noEnd = goodV1();
  noEnd.resize(noEnd.size() - 2);
  wpgtest::Wpg1File endOnly;
  endOnly.end();
  Bytes cutPrefix = junkThen(3071, wpgtest::prefix());
  cutPrefix.resize(3071 + 15);

  const ExitCase cases[] = {
      {"a good version-1 file", goodV1(), {glib::RCOK, glib::RCOK, kUntouched, kUntouched}},
      {"a good version-2 file", goodV2(), {glib::RCOK, glib::RCOK, kUntouched, kUntouched}},
      {"prefix after 200 bytes of junk",
       junkThen(200, goodV1()),
       {glib::RCOK, glib::RCOK, kUntouched, kUntouched}},
      {"no signature", Bytes(64, 0x11), {glib::BADI, glib::BADI, kUntouched, kUntouched}},
      {"signature at 3072",
       junkThen(3072, goodV1()),
       {glib::BADI, glib::BADI, kUntouched, kUntouched}},
      {"signature at 3071, prefix cut short",
       cutPrefix,
       {glib::BADI, glib::BADI, kUntouched, kUntouched}},
      {"file type 21",
       patched(goodV1(), 9, 22, 21),
       {glib::BADI, glib::BADI, kUntouched, kUntouched}},
      {"encrypted", patched(goodV1(), 12, 0, 1), {glib::UNSF, glib::UNSF, kUntouched, kEncrypted}},
      {"encrypted version 9: the key is tested first",
       patched(patched(goodV1(), 12, 0, 1), 10, 1, 9),
       {glib::UNSF, glib::UNSF, kUntouched, kEncrypted}},
      {"major version 3",
       patched(goodV1(), 10, 1, 3),
       {glib::UNSF, glib::UNSF, kUnsupported, kUnsupported}},
      {"data start beyond the block",
       dataOffsetTooFar,
       {glib::BADI, glib::BADI, kUntouched, kUntouched}},
      {"data start at 2 GiB", dataOffsetHuge, {glib::BADI, glib::BADI, kUntouched, kUntouched}},
      {"no end record", noEnd, {glib::BADI, glib::BADI, kUntouched, kUntouched}},
      // Nothing to draw on: described, but no layer to hand over.
      {"only an end record", endOnly.bytes(), {glib::RCOK, glib::BADI, kUntouched, kUntouched}},
  };
  for (const ExitCase& c : cases) {
    wpgtest::HostFixture infoHost(c.file);
    infoHost->message->assign(kUntouched);
    glib::WPGInfo* info = nullptr;
    const ResultCode infoCode = GetFileInfo("unused.wpg", infoHost.context(), &info);
    ASSERT_NE(info, nullptr) << c.what;
    delete info;
    EXPECT_STREQ(codeName(infoCode), codeName(c.expected.info)) << c.what;
    EXPECT_EQ(infoHost.message(), c.expected.infoMessage) << c.what;

    wpgtest::HostFixture loadHost(c.file);
    loadHost->message->assign(kUntouched);
    const ResultCode loadCode = LoadImageData("unused.wpg", loadHost.context());
    EXPECT_STREQ(codeName(loadCode), codeName(c.expected.load)) << c.what;
    EXPECT_EQ(loadHost.message(), c.expected.loadMessage) << c.what;
    EXPECT_EQ(loadHost.layerCount(), loadCode == glib::RCOK ? 1u : 0u) << c.what;
  }
}

TEST(Requests, AMissingFileIsMissAndTheRecordKeepsItsDefaults) {
  wpgtest::HostFixture host;
  const std::string path = wpgtest::tempDir() + "/does-not-exist.wpg";
  glib::WPGInfo* info = nullptr;
  EXPECT_EQ(GetFileInfo(path.c_str(), host.context(), &info), glib::MISS);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->formatId, 0x80575047u);
  EXPECT_EQ(info->widthPixels, 0);
  EXPECT_EQ(info->hostWord64, 0);
  EXPECT_EQ(info->formatName, nullptr);
  delete info;
  EXPECT_EQ(LoadImageData(path.c_str(), host.context()), glib::MISS);
  EXPECT_EQ(host.layerCount(), 0u);
}

class RequestsAtScreen : public ::testing::Test {
 protected:
  void TearDown() override { platform::system::setScreenResolution(96, 96); }
};

TEST_F(RequestsAtScreen, FillTheInformationRecordFromAMemorySource) {
  const Bytes file = goodV1();
  wpgtest::HostFixture host(file);
  glib::WPGInfo* info = nullptr;
  ASSERT_EQ(GetFileInfo(nullptr, host.context(), &info), glib::RCOK);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->majorVersion, 1u);
  EXPECT_EQ(info->minorVersion, 0u);
  EXPECT_EQ(info->fileSize, file.size());
  EXPECT_EQ(info->fileTime, 0);
  EXPECT_EQ(info->hostWord64, -1);
  ASSERT_NE(info->formatName, nullptr);
  EXPECT_STREQ(info->formatName, "WordPerfect Graphics");
  EXPECT_DOUBLE_EQ(info->widthInches, 2.0);
  EXPECT_DOUBLE_EQ(info->heightInches, 1.0);
  EXPECT_EQ(info->widthPixels, 192);
  EXPECT_EQ(info->heightPixels, 96);
  delete info;
}

TEST_F(RequestsAtScreen, FillTheInformationRecordFromAFile) {
  const Bytes file = goodV1();
  const std::string path = wpgtest::writeTempFile(file, "info.wpg");
  platform::system::setScreenResolution(120, 72);
  wpgtest::HostFixture host;
  glib::WPGInfo* info = nullptr;
  ASSERT_EQ(GetFileInfo(path.c_str(), host.context(), &info), glib::RCOK);
  EXPECT_EQ(info->fileSize, file.size());
  EXPECT_NE(info->fileTime, 0);
  EXPECT_EQ(info->widthPixels, 240);
  EXPECT_EQ(info->heightPixels, 72);
  delete info;
}

TEST_F(RequestsAtScreen, ReportVersionTwoSizesAndVersions) {
  wpgtest::HostFixture host(goodV2(7));
  glib::WPGInfo* info = nullptr;
  ASSERT_EQ(GetFileInfo(nullptr, host.context(), &info), glib::RCOK);
  EXPECT_EQ(info->majorVersion, 2u);
  EXPECT_EQ(info->minorVersion, 7u);
  EXPECT_DOUBLE_EQ(info->widthInches, 2.0);
  EXPECT_DOUBLE_EQ(info->heightInches, 1.0);
  EXPECT_EQ(info->widthPixels, 192);
  EXPECT_EQ(info->heightPixels, 96);
  delete info;
}

TEST_F(RequestsAtScreen, AppendOneLayerAfterTheHostsOwn) {
  const std::string path = wpgtest::writeTempFile(goodV1(), "layer.wpg");
  wpgtest::HostFixture host;
  auto* existing = new glib::LayerRecord(1, 1, nullptr, 0, 0);
  host->layers.append(existing);
  ASSERT_EQ(LoadImageData(path.c_str(), host.context()), glib::RCOK);
  ASSERT_EQ(host.layerCount(), 2u);
  EXPECT_EQ(host.layer(0), existing);
  glib::LayerRecord* layer = host.layer(1);
  // The rectangle of 2400 x 1200 units and its invisible outline: 2402 x
  // 1202 units recorded, 192 x 96 pixels on a 96 dots-per-inch screen.
  EXPECT_EQ(layer->raster.width, 192);
  EXPECT_EQ(layer->raster.height, 96);
  EXPECT_EQ(layer->raster.bitsPerPixel, 0);
  EXPECT_FALSE(layer->raster.ownsData);
  EXPECT_EQ(layer->raster.pixels, nullptr);
  ASSERT_NE(layer->raster.image, nullptr);
  EXPECT_EQ(layer->modeCode, 0x6E6F726Du);
  EXPECT_DOUBLE_EQ(layer->xResolution, 96.0);
  EXPECT_DOUBLE_EQ(layer->yResolution, 96.0);
  // The recording is finished and holds the picture.
  const std::string dump = platform::graphics::dumpMetafile(layer->raster.image->native());
  EXPECT_EQ(dump.rfind("metafile bounds=[-1 -1 2402 1202]", 0), 0u) << dump;
}

TEST_F(RequestsAtScreen, LoadVersionTwoPicturesAsLayersToo) {
  wpgtest::HostFixture host(goodV2());
  ASSERT_EQ(LoadImageData(nullptr, host.context()), glib::RCOK);
  ASSERT_EQ(host.layerCount(), 1u);
  EXPECT_NE(host.layer(0)->raster.image, nullptr);
}

bool stopAtFour(glib::ProgressInfo* info) { return info->current != 4; }

TEST(Requests, ACancelledLoadIsBadAndAppendsNothing) {
  wpgtest::Wpg1File f;
  f.start(100, 100);
  for (int i = 0; i < 150; ++i) f.record(kRectangle, words({i, i, 5, 5}));
  f.end();
  wpgtest::HostFixture host(f.bytes());
  host.setProgress(stopAtFour, 0);
  EXPECT_EQ(LoadImageData(nullptr, host.context()), glib::BADI);
  EXPECT_EQ(host.layerCount(), 0u);
}

TEST(LayerPixelSize, ConvertsUnlessABitmapSpansThePicture) {
  struct Case {
    const char* what;
    int width, height, bitmaps, maxWidth, maxHeight;
    int expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {"vectors only", 2400, 1200, 0, 0, 0, 192, 96},
      {"a bitmap as large as the picture", 640, 480, 1, 640, 480, 640, 480},
      {"wider than the bitmap only", 2400, 300, 1, 640, 480, 2400, 300},
      {"higher than the bitmap only", 300, 2400, 1, 640, 480, 300, 2400},
      {"larger than the bitmap both ways", 2400, 1200, 1, 100, 100, 192, 96},
      {"a failed size query", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::int32_t w = c.width, h = c.height;
    glib::layerPixelSize(w, h, c.bitmaps, c.maxWidth, c.maxHeight, 96, 96);
    EXPECT_EQ(w, c.expectedWidth) << c.what;
    EXPECT_EQ(h, c.expectedHeight) << c.what;
  }
}

TEST(Requests, KeepTheSizeOfAPictureItsBitmapFills) {
  // A 640 x 480 bitmap drawn corner to corner at (0, 0)-(640, 480): the
  // picture is as large as the bitmap, so the layer keeps 640 x 480.
  Bytes data = words({0, 0, 0, 640, 480, 640, 480, 8, 0, 0});
  for (int i = 0; i < 5; ++i) data.insert(data.end(), {0xFF, 0x07});  // 5 runs of 127
  data.insert(data.end(), {0x85, 0x07, 0x00, 0xFF, 0x00, 0xE0});      // then 479 repeats
  wpgtest::Wpg1File f;
  f.start(640, 480);
  f.record(kBitmapType2, data);
  f.end();
  wpgtest::HostFixture host(f.bytes());
  ASSERT_EQ(LoadImageData(nullptr, host.context()), glib::RCOK);
  ASSERT_EQ(host.layerCount(), 1u);
  EXPECT_EQ(host.layer(0)->raster.width, 640);
  EXPECT_EQ(host.layer(0)->raster.height, 480);
}

}  // namespace
