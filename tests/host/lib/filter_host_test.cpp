// SPDX-License-Identifier: MIT
// The host library against the real filter module: loading and
// registration, the three requests, ownership of what comes back, progress
// and cancelling, and rendering a layer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "filter/boundary/result_codes.h"
#include "host/lib/filter_host.h"
#include "host/lib/filter_locator.h"
#include "host/lib/filter_module.h"
#include "host/lib/registration.h"
#include "host/lib/render.h"
#include "host/lib/sizing.h"
#include "platform/system/windows.h"
#include "tests/host/fixtures.h"
#include "tests/support/pixels.h"

namespace {

using hosttest::Bytes;
using host::Outcome;

std::unique_ptr<host::FilterHost> openFilter() {
  std::string error;
  auto filter = host::FilterHost::open(OWPG_FILTER_MODULE, error);
  EXPECT_TRUE(filter) << error;
  return filter;
}

TEST(FilterLocator, PrefersWhatTheUserNamedThenTheBuildsOwnModule) {
  const std::string dir = wpgtest::tempDir();
  EXPECT_EQ(host::filterCandidates(dir), std::vector<std::string>{dir + "/owpg.so"});
  EXPECT_EQ(host::filterCandidates("x/f.so"), std::vector<std::string>{"x/f.so"});

  ::setenv(host::kFilterPathVariable, "elsewhere/owpg.so", 1);
  EXPECT_EQ(host::filterCandidates(""), std::vector<std::string>{"elsewhere/owpg.so"});
  ::unsetenv(host::kFilterPathVariable);

  // This test runs from the build tree: the build's module comes before a
  // module installed on the system, and is the one found.
  const auto all = host::filterCandidates("");
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all.front(), host::executableFolder() + "/owpg.so");
  EXPECT_NE(all[all.size() - 2].find("/filter/owpg.so"), std::string::npos) << all[all.size() - 2];
  EXPECT_NE(all.back().find("/pixwright/filters/owpg.so"), std::string::npos) << all.back();
  EXPECT_EQ(host::locateFilter(""), all[all.size() - 2]);
}

TEST(FilterModule, ReportsWhatKeepsAModuleFromLoading) {
  std::string error;
  EXPECT_FALSE(host::FilterModule::open("no-such-folder/owpg.so", error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(host::FilterModule::open(INCOMPLETE_FILTER_MODULE, error));
  EXPECT_EQ(error, "the module does not export CheckImageFormat2");

  error.clear();
  EXPECT_FALSE(host::FilterHost::open("no-such-folder/owpg.so", error));
  EXPECT_EQ(error, "no filter module at no-such-folder/owpg.so");
}

TEST(FilterHost, TurnsTheFiltersExceptionsIntoFailures) {
  std::string error;
  auto filter = host::FilterHost::open(THROWING_FILTER_MODULE, error);
  ASSERT_TRUE(filter) << error;
  EXPECT_STREQ(filter->format().shortName, "throwing");
  const auto path = wpgtest::writeTempFile(hosttest::cornerSquares(), "throw.wpg");
  std::unique_ptr<host::Layer> layer;
  const host::Report load = filter->load(host::Source::file(path), layer, nullptr);
  EXPECT_EQ(load.outcome, Outcome::Failed);
  EXPECT_EQ(load.message, "out of memory");
  // The information record handed out before the throw is released too
  // (the leak checker sees to that under the sanitizers).
  host::FileInfo info;
  const host::Report described = filter->info(host::Source::file(path), info);
  EXPECT_EQ(described.outcome, Outcome::Failed);
  EXPECT_EQ(described.message, "the filter failed on this file");
}

TEST(Registration, KeepsWhatTheFilterRegistered) {
  std::string error;
  auto module = host::FilterModule::open(OWPG_FILTER_MODULE, error);
  ASSERT_TRUE(module) << error;
  host::Registrations registrations;
  ASSERT_TRUE(registrations.registerFilter(*module));
  ASSERT_EQ(registrations.count(), 1u);
  const host::RegisteredFormat& format = registrations.at(0);
  EXPECT_EQ(format.formatId, glib::kWpgFormatId);
  EXPECT_EQ(format.value, -1);
  ASSERT_EQ(format.signatureLength, 4u);
  EXPECT_EQ(std::memcmp(format.signature, "\xFFWPC", 4), 0);
  EXPECT_STREQ(format.extension, "wpg");
  EXPECT_STREQ(format.dialogFilter, "|WPG - WordPerfect Graphics|*.wpg");
  EXPECT_STREQ(format.shortName, "owpg");
  EXPECT_NE(format.entry.checkFormat, nullptr);
  EXPECT_EQ(registrations.record().hostWord8, 0x703u);

  // Registering again adds a second entry; the list grows by its own step.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(registrations.registerFilter(*module));
  EXPECT_EQ(registrations.count(), 6u);
  EXPECT_EQ(registrations.at(5).formatId, glib::kWpgFormatId);
}

TEST(FilterHost, TellsWpgFilesFromOthers) {
  auto filter = openFilter();
  ASSERT_TRUE(filter);
  Bytes late(200, 'x');
  wpgtest::bytes(late, hosttest::cornerSquares());
  const struct {
    const char* name;
    std::string path;
    Outcome outcome;
  } cases[] = {
      {"plain", wpgtest::writeTempFile(hosttest::cornerSquares(), "a.wpg"), Outcome::Ok},
      {"after junk", wpgtest::writeTempFile(late, "late.wpg"), Outcome::Ok},
      {"text", wpgtest::writeTempFile(hosttest::textBytes("hello\n"), "t.txt"), Outcome::NotWpg},
      {"empty", wpgtest::writeTempFile({}, "empty.wpg"), Outcome::NotWpg},
      {"missing", wpgtest::tempDir() + "/missing.wpg", Outcome::Unreadable},
      {"folder", wpgtest::tempDir(), Outcome::Unreadable},
  };
  for (const auto& c : cases) {
    const host::Report report = filter->check(c.path);
    EXPECT_EQ(report.outcome, c.outcome) << c.name << ": " << report.message;
  }
  // The same test over the host's memory stream.
  const Bytes text = hosttest::textBytes("hello\n");
  const host::Report found = filter->checkSource(host::Source::memory(late, "late"));
  EXPECT_EQ(found.outcome, Outcome::Ok);
  EXPECT_EQ(found.majorVersion, 1);
  EXPECT_EQ(found.minorVersion, 0);
  EXPECT_EQ(filter->checkSource(host::Source::memory(text, "text")).outcome, Outcome::NotWpg);
}

TEST(FilterHost, DescribesAPicture) {
  auto filter = openFilter();
  ASSERT_TRUE(filter);
  const Bytes data = hosttest::cornerSquares();
  host::FileInfo fromFile, fromMemory;
  ASSERT_TRUE(
      filter->info(host::Source::file(wpgtest::writeTempFile(data, "i.wpg")), fromFile).ok());
  EXPECT_EQ(fromFile.majorVersion, 1u);
  EXPECT_EQ(fromFile.minorVersion, 0u);
  EXPECT_DOUBLE_EQ(fromFile.widthInches, 2.0);
  EXPECT_DOUBLE_EQ(fromFile.heightInches, 1.0);
  EXPECT_EQ(fromFile.widthPixels, 192);
  EXPECT_EQ(fromFile.heightPixels, 96);
  EXPECT_EQ(fromFile.fileSize, data.size());
  EXPECT_EQ(fromFile.formatName, "WordPerfect Graphics");

  ASSERT_TRUE(filter->info(host::Source::memory(data, "memory"), fromMemory).ok());
  EXPECT_EQ(fromMemory.widthPixels, 192);
  EXPECT_EQ(fromMemory.fileSize, data.size());
  EXPECT_EQ(fromMemory.fileTime, 0);
}

TEST(FilterHost, ExplainsFilesItCannotLoad) {
  auto filter = openFilter();
  ASSERT_TRUE(filter);
  const Bytes good = hosttest::cornerSquares();
  const Bytes truncated(good.begin(), good.begin() + 30);
  const struct {
    const char* name;
    Bytes data;
    Outcome outcome;
    const char* message;
  } cases[] = {
      {"encrypted", hosttest::cornerSquares(1, 0x1234), Outcome::Unsupported,
       "is not supported: Encrypted image"},
      {"version 3", hosttest::cornerSquares(3), Outcome::Unsupported,
       "is not supported: Unsupported level of WPG image"},
      {"not a WPG", hosttest::textBytes("just text"), Outcome::Damaged, "is not a WPG picture"},
      {"truncated", truncated, Outcome::Damaged, "is a damaged WPG picture"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<host::Layer> layer;
    const auto path = wpgtest::writeTempFile(c.data, std::string(c.name) + ".wpg");
    const host::Report report = filter->load(host::Source::file(path), layer, nullptr);
    EXPECT_EQ(report.outcome, c.outcome) << c.name;
    EXPECT_EQ(report.message, c.message) << c.name;
    EXPECT_FALSE(layer) << c.name;
  }

  std::unique_ptr<host::Layer> layer;
  const host::Report missing =
      filter->load(host::Source::file(wpgtest::tempDir() + "/nothing.wpg"), layer, nullptr);
  EXPECT_EQ(missing.outcome, Outcome::Unreadable);
  EXPECT_EQ(missing.message, "cannot be read: No such file or directory");
  const host::Report folder = filter->load(host::Source::file(wpgtest::tempDir()), layer, nullptr);
  EXPECT_EQ(folder.outcome, Outcome::Unreadable);
  EXPECT_EQ(folder.message, "cannot be read: is a directory");
  // An empty memory block must not send the filter after a file by name.
  const Bytes nothing;
  EXPECT_EQ(filter->load(host::Source::memory(nothing, "x.wpg"), layer, nullptr).outcome,
            Outcome::Damaged);
}

// Records every report; answers false once stopAt reports have been seen.
class RecordingSink : public host::ProgressSink {
 public:
  explicit RecordingSink(std::size_t stopAt = SIZE_MAX) : stopAt_(stopAt) {}
  bool report(std::uint32_t, std::int32_t current, const char* message) override {
    steps.push_back(current);
    lastMessage = message;
    return steps.size() < stopAt_;
  }
  std::vector<std::int32_t> steps;
  std::string lastMessage;

 private:
  std::size_t stopAt_;
};

TEST(FilterHost, LoadsAPictureWithProgressAndCanCancel) {
  auto filter = openFilter();
  ASSERT_TRUE(filter);
  const auto path = wpgtest::writeTempFile(hosttest::manySquares(300), "p.wpg");

  RecordingSink sink;
  std::unique_ptr<host::Layer> layer;
  ASSERT_TRUE(filter->load(host::Source::file(path), layer, &sink).ok());
  ASSERT_TRUE(layer);
  EXPECT_NE(layer->nativePicture(), nullptr);
  EXPECT_GT(layer->width(), 0);
  EXPECT_GT(layer->height(), 0);
  ASSERT_GE(sink.steps.size(), 2u);
  EXPECT_EQ(sink.steps.front(), -1);
  EXPECT_EQ(sink.steps.back(), -2);
  EXPECT_EQ(sink.lastMessage, "loading...");

  RecordingSink stopper(1);
  std::unique_ptr<host::Layer> none;
  const host::Report cancelled = filter->load(host::Source::file(path), none, &stopper);
  EXPECT_EQ(cancelled.outcome, Outcome::Cancelled);
  EXPECT_FALSE(none);
}

TEST(Render, WritesTheLayerAtItsSizeOverTheBackground) {
  auto filter = openFilter();
  ASSERT_TRUE(filter);
  const Bytes data = hosttest::cornerSquares();
  std::unique_ptr<host::Layer> layer;
  ASSERT_TRUE(filter->load(host::Source::memory(data, "memory"), layer, nullptr).ok());

  host::RenderOptions options;
  options.background = 0xFFFFFFFF;
  std::string error;
  const std::string out = wpgtest::tempDir() + "/render.png";
  ASSERT_TRUE(host::renderLayer(*layer, host::OutputFormat::Png, out, options, error)) << error;
  const hosttest::Picture png = hosttest::readPng(out);
  ASSERT_EQ(png.width, static_cast<std::uint32_t>(layer->width()));
  ASSERT_EQ(png.height, static_cast<std::uint32_t>(layer->height()));
  EXPECT_EQ(png.at(png.width / 2, png.height / 2), 0xFFFFFFFFu) << "background between the squares";
  EXPECT_EQ(png.at(2, png.height - 3), 0xFF000000u) << "bottom-left square";
  EXPECT_EQ(png.at(png.width - 3, 2), 0xFF000000u) << "top-right square";

  // A failed render leaves no file behind.
  host::RenderOptions tooLarge;
  tooLarge.width = 1 << 15;
  tooLarge.height = 1 << 15;
  const std::string refused = wpgtest::tempDir() + "/refused.png";
  EXPECT_FALSE(host::renderLayer(*layer, host::OutputFormat::Png, refused, tooLarge, error));
  EXPECT_NE(error.find("more than the output limit"), std::string::npos) << error;
  struct stat st {};
  EXPECT_NE(::stat(refused.c_str(), &st), 0);
}

// A picture that is one bitmap at its own size is written from the
// bitmap's own rows on a transparent background, and composited over any
// other, as playback would.
TEST(Render, ABitmapAtItsOwnSizeShowsAsDrawnOverEitherBackground) {
  auto filter = openFilter();
  ASSERT_TRUE(filter);
  // Palette entries 1 and 2: opaque red, and blue with transparency 0x80.
  const Bytes palette = {1, 0, 3, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0x80};
  const Bytes data = wpgtest::Wpg2File()
                         .start()
                         .record(4, 12, palette)
                         .record(4, 14, wpgtest::wpg2BitmapData(2, 1, 4, 1, {0x02, 0x01, 0x02}))
                         .end()
                         .bytes();
  std::unique_ptr<host::Layer> layer;
  ASSERT_TRUE(filter->load(host::Source::memory(data, "memory"), layer, nullptr).ok());
  ASSERT_EQ(layer->width(), 2);
  ASSERT_EQ(layer->height(), 1);
  struct Case {
    std::uint32_t background, left, right;
  };
  for (const Case& c :
       {Case{0, 0xFFFF0000, 0x7F0000FF}, Case{0xFFFFFFFF, 0xFFFF0000, 0xFF8080FF}}) {
    host::RenderOptions options;
    options.background = c.background;
    std::string error;
    const std::string out = wpgtest::tempDir() + "/bitmap.png";
    ASSERT_TRUE(host::renderLayer(*layer, host::OutputFormat::Png, out, options, error)) << error;
    const hosttest::Picture png = hosttest::readPng(out);
    ASSERT_EQ(png.width, 2u);
    EXPECT_TRUE(wpgtest::Near(png.at(0, 0), c.left)) << std::hex << c.background;
    EXPECT_TRUE(wpgtest::Near(png.at(1, 0), c.right)) << std::hex << c.background;
  }
}

TEST(Render, ParsesFormats) {
  EXPECT_EQ(host::outputFormatOf("a/b.SVG"), host::OutputFormat::Svg);
  EXPECT_EQ(host::outputFormatOf("pdf"), host::OutputFormat::Pdf);
  EXPECT_FALSE(host::outputFormatOf("dir.png/file"));
  EXPECT_FALSE(host::outputFormatOf("x.jpg"));
}

// A version-1 picture that draws one rectangle of width x height units.
host::Picture pictureDrawing(host::FilterHost& filter, std::uint16_t width, std::uint16_t height,
                             Bytes& bytes) {
  Bytes r;
  wpgtest::u16(r, 0), wpgtest::u16(r, 0), wpgtest::u16(r, width), wpgtest::u16(r, height);
  wpgtest::Wpg1File file;
  file.start(width, height).record(7, r).end();
  bytes = file.bytes();
  host::Picture picture;
  EXPECT_TRUE(filter.openPicture(host::Source::memory(bytes, "rectangle"), picture, nullptr).ok());
  return picture;
}

TEST(Render, FitsAThumbnailInsideItsSquare) {
  auto filter = openFilter();
  ASSERT_TRUE(filter);
  Bytes wide, tall;
  // 400 x 100 and 1 x 1000 pixels at 96 dpi.
  const host::Picture a = pictureDrawing(*filter, 5000, 1250, wide);
  const host::Picture b = pictureDrawing(*filter, 13, 12500, tall);
  ASSERT_TRUE(a.layer && b.layer);
  host::SizeRequest square;
  square.width = square.height = 128;
  host::OutputSize size = host::sizeFor(a, square);
  EXPECT_EQ(size.width, 128);
  EXPECT_EQ(size.height, 32);
  square.width = square.height = 10;
  size = host::sizeFor(b, square);
  EXPECT_EQ(size.width, 1);
  EXPECT_EQ(size.height, 10);
}

}  // namespace
