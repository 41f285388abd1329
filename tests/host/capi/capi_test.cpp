// SPDX-License-Identifier: MIT
// The C API of libowpg-host: opening from files and memory, information,
// sizes, pixels in both alpha forms, documents, progress and cancelling,
// errors, and two threads loading at once.
#include <owpg/owpg.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "tests/host/fixtures.h"
#include "tests/host/picture_files.h"

namespace {

using wpgtest::Bytes;

std::string example(const char* name) {
  return std::string(std::getenv("OWPG_SOURCE_DIR")) + "/examples/" + name;
}

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An open picture, closed at the end of the test.
struct Opened {
  explicit Opened(const Bytes& bytes) {
    status = owpg_open_memory(bytes.data(), bytes.size(), nullptr, &picture);
  }
  ~Opened() { owpg_close(picture); }
  owpg_status status;
  owpg_picture* picture = nullptr;
};

// Pixels rendered with options into a new block.
struct Rendered {
  Rendered(const owpg_picture* picture, const owpg_render_options& options) {
    status = owpg_render_pixels(picture, &options, &pixels, &width, &height);
  }
  ~Rendered() { owpg_free(pixels); }
  std::uint32_t at(int x, int y) const {
    return wpgtest::pixelAt(
        {pixels, pixels == nullptr ? 0 : std::size_t(width) * std::size_t(height)}, width, x, y);
  }
  owpg_status status;
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0, height = 0;
};

owpg_render_options renderOptions() {
  owpg_render_options options;
  owpg_render_options_init(&options);
  return options;
}

TEST(CApi, OpensBothExamplesFromAFileAndFromMemoryAlike) {
  for (const auto& [name, major] : {std::pair{"shapes-v1.wpg", 1}, std::pair{"shapes-v2.wpg", 2}}) {
    owpg_picture* fromFile = nullptr;
    ASSERT_EQ(owpg_open_file(example(name).c_str(), nullptr, &fromFile), OWPG_OK)
        << owpg_last_error();
    Opened fromMemory(fileBytes(example(name)));
    ASSERT_EQ(fromMemory.status, OWPG_OK) << owpg_last_error();
    owpg_info a{}, b{};
    ASSERT_EQ(owpg_get_info(fromFile, &a), OWPG_OK);
    ASSERT_EQ(owpg_get_info(fromMemory.picture, &b), OWPG_OK);
    EXPECT_EQ(a.major_version, major) << name;
    EXPECT_GT(a.width_inches, 0) << name;
    EXPECT_GT(a.width_pixels, 0) << name;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << name;

    // The same pixels either way, and something drawn.
    const Rendered p(fromFile, renderOptions()), q(fromMemory.picture, renderOptions());
    ASSERT_EQ(p.status, OWPG_OK);
    ASSERT_EQ(q.status, OWPG_OK);
    EXPECT_EQ(p.width, a.width_pixels);
    EXPECT_EQ(p.height, a.height_pixels);
    ASSERT_EQ(std::memcmp(p.pixels, q.pixels, std::size_t(p.width) * p.height * 4), 0) << name;
    int opaque = 0;
    for (int i = 0; i < p.width * p.height; ++i) opaque += (p.pixels[i] >> 24) == 0xFF;
    EXPECT_GT(opaque, p.width * p.height / 10) << name;
    owpg_close(fromFile);
  }
}

TEST(CApi, SizesFollowTheOptionsAndKeepThePageProportions) {
  Opened two(hosttest::cornerSquares());  // a page of 2 x 1 inches
  ASSERT_EQ(two.status, OWPG_OK) << owpg_last_error();
  owpg_info info{};
  ASSERT_EQ(owpg_get_info(two.picture, &info), OWPG_OK);
  EXPECT_DOUBLE_EQ(info.width_inches, 2.0);
  EXPECT_DOUBLE_EQ(info.height_inches, 1.0);
  EXPECT_EQ(info.width_pixels, 192);
  EXPECT_EQ(info.height_pixels, 96);
  std::int32_t w = 0, h = 0;
  ASSERT_EQ(owpg_pixel_size(two.picture, 300, &w, &h), OWPG_OK);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 300);

  struct Case {
    std::int32_t width, height;
    double dpi;
    std::int32_t expectWidth, expectHeight;
  };
  for (const Case c : {Case{0, 0, 0, 192, 96}, Case{0, 0, 72, 144, 72}, Case{50, 0, 0, 50, 25},
                       Case{0, 40, 300, 80, 40}, Case{30, 30, 0, 30, 30}, Case{1, 0, 0, 1, 1}}) {
    owpg_render_options options = renderOptions();
    options.width = c.width;
    options.height = c.height;
    options.dpi = c.dpi;
    ASSERT_EQ(owpg_render_size(two.picture, &options, &w, &h), OWPG_OK);
    EXPECT_EQ(w, c.expectWidth) << c.width << " x " << c.height << " at " << c.dpi;
    EXPECT_EQ(h, c.expectHeight) << c.width << " x " << c.height << " at " << c.dpi;
  }

  owpg_render_options huge = renderOptions();
  huge.width = 100000;
  huge.height = 100000;
  EXPECT_EQ(owpg_render_size(two.picture, &huge, &w, &h), OWPG_ERROR_TOO_LARGE);
  huge = renderOptions();
  huge.dpi = 1e300;
  EXPECT_EQ(owpg_render_size(two.picture, &huge, &w, &h), OWPG_ERROR_TOO_LARGE);
  owpg_render_options negative = renderOptions();
  negative.width = -1;
  EXPECT_EQ(owpg_render_size(two.picture, &negative, &w, &h), OWPG_ERROR_INVALID);
  EXPECT_EQ(owpg_pixel_size(two.picture, 0, &w, &h), OWPG_ERROR_INVALID);
}

TEST(CApi, DrawsVectorsAtTheRequestedSizeOverTheBackground) {
  Opened two(hosttest::cornerSquares());
  ASSERT_EQ(two.status, OWPG_OK);
  // 1/6 inch squares in the bottom-left and top-right corners: at 600 x
  // 300 pixels they are 50 pixels wide, with sharp edges at any size.
  owpg_render_options options = renderOptions();
  options.width = 600;
  options.background = 0xFFFFFFFF;
  const Rendered r(two.picture, options);
  ASSERT_EQ(r.status, OWPG_OK);
  ASSERT_EQ(r.width, 600);
  ASSERT_EQ(r.height, 300);
  EXPECT_EQ(r.at(10, 290), 0xFF000000u);
  EXPECT_EQ(r.at(49, 251), 0xFF000000u);
  EXPECT_EQ(r.at(51, 249), 0xFFFFFFFFu);
  EXPECT_EQ(r.at(590, 10), 0xFF000000u);
  EXPECT_EQ(r.at(300, 150), 0xFFFFFFFFu);
}

TEST(CApi, GivesPremultipliedOrStraightPixels) {
  Opened two(hosttest::cornerSquares());
  ASSERT_EQ(two.status, OWPG_OK);
  owpg_render_options options = renderOptions();
  options.background = 0x80FF0000;  // half-transparent red
  const Rendered premultiplied(two.picture, options);
  options.alpha = OWPG_ALPHA_STRAIGHT;
  const Rendered straight(two.picture, options);
  ASSERT_EQ(premultiplied.status, OWPG_OK);
  ASSERT_EQ(straight.status, OWPG_OK);
  EXPECT_EQ(premultiplied.at(96, 48), 0x80800000u);
  EXPECT_EQ(straight.at(96, 48), 0x80FF0000u);
  EXPECT_EQ(premultiplied.at(2, 94), 0xFF000000u);
  EXPECT_EQ(straight.at(2, 94), 0xFF000000u);
}

TEST(CApi, RendersIntoTheCallersRasterAndLeavesTheRowPaddingAlone) {
  Opened two(hosttest::cornerSquares());
  ASSERT_EQ(two.status, OWPG_OK);
  constexpr int kWidth = 120, kHeight = 60, kStrideWords = 123;
  std::vector<std::uint32_t> raster(kStrideWords * kHeight, 0x12345678u);
  owpg_render_options options = renderOptions();
  options.background = 0xFF00FF00;
  ASSERT_EQ(
      owpg_render_into(two.picture, &options, raster.data(), kWidth, kHeight, kStrideWords * 4),
      OWPG_OK)
      << owpg_last_error();
  for (int y = 0; y < kHeight; ++y) {
    EXPECT_EQ(raster[y * kStrideWords + 60], 0xFF00FF00u) << y;
    for (int x = kWidth; x < kStrideWords; ++x)
      EXPECT_EQ(raster[y * kStrideWords + x], 0x12345678u);
  }
  EXPECT_EQ(raster[(kHeight - 3) * kStrideWords + 2], 0xFF000000u);

  // Strides the raster cannot have.
  for (const std::size_t stride : {std::size_t{kWidth * 4 - 4}, std::size_t{kWidth * 4 + 2}}) {
    EXPECT_EQ(owpg_render_into(two.picture, &options, raster.data(), kWidth, kHeight, stride),
              OWPG_ERROR_INVALID)
        << stride;
  }
  EXPECT_EQ(owpg_render_into(two.picture, &options, raster.data(), 0, kHeight, kWidth * 4),
            OWPG_ERROR_INVALID);
}

TEST(CApi, WritesSvgAndPdfDocuments) {
  Opened two(hosttest::cornerSquares());
  ASSERT_EQ(two.status, OWPG_OK);
  for (const auto& [format, start] : {std::pair{OWPG_FORMAT_SVG, std::string("<svg")},
                                      std::pair{OWPG_FORMAT_PDF, std::string("%PDF-")}}) {
    unsigned char* data = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(owpg_render_document(two.picture, format, nullptr, &data, &size), OWPG_OK)
        << owpg_last_error();
    const std::string text(reinterpret_cast<char*>(data), size);
    owpg_free(data);
    if (format == OWPG_FORMAT_SVG) {
      EXPECT_NE(text.find(start), std::string::npos) << text.substr(0, 200);
      EXPECT_NE(text.find("192"), std::string::npos) << text.substr(0, 300);
    } else {
      EXPECT_EQ(text.rfind(start, 0), 0u);
    }
  }
  unsigned char* data = nullptr;
  std::size_t size = 0;
  EXPECT_EQ(owpg_render_document(two.picture, static_cast<owpg_document_format>(7), nullptr, &data,
                                 &size),
            OWPG_ERROR_INVALID);
  EXPECT_EQ(data, nullptr);
}

// What the load left out reaches the caller, one sentence each.
TEST(CApi, TellsWhatTheLoadLeftOut) {
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 1200, 1200);
  Bytes rectangle = wpgtest::le({0x00, 0x20});
  for (std::int16_t v : {100, 100, 600, 600}) wpgtest::i16(rectangle, v);
  file.record(4, 24, rectangle);
  // A bitmap of 16384 x 4097 pixels, beyond the budget, declared with no rows.
  file.record(4, 14, wpgtest::wpg2BitmapData(16384, 4097, 4, 1, {}));
  Opened opened(file.end().bytes());
  ASSERT_EQ(opened.status, OWPG_OK);
  ASSERT_EQ(owpg_warning_count(opened.picture), 1u);
  EXPECT_NE(std::string(owpg_warning(opened.picture, 0)).find("16384 x 4097 pixels was left out"),
            std::string::npos)
      << owpg_warning(opened.picture, 0);
  EXPECT_EQ(owpg_warning(opened.picture, 1), nullptr);
  Opened plain(fileBytes(example("shapes-v2.wpg")));
  EXPECT_EQ(owpg_warning_count(plain.picture), 0u);
  EXPECT_EQ(owpg_warning_count(nullptr), 0u);
}

// A caller that says the largest size it draws at has embedded pictures
// decoded for it: a 3000 x 3000 PNG is decoded reduced for a 128 px
// thumbnail's load and whole for a large or unknown size and for a caller
// whose options end before the fields; none of them is left out.
TEST(CApi, DecodesEmbeddedPicturesForTheLargestSizeTheCallerDraws) {
  const Bytes bytes = hosttest::inchOfOnePng(3000, 0, 0x40);
  const struct {
    const char* name;
    std::int32_t width, height;
    std::size_t size;  // of the caller's struct; 0 is the whole
    std::size_t warnings;
  } cases[] = {
      {"128 x 128", 128, 128, 0, 0},
      {"2048 x 2048", 2048, 2048, 0, 0},
      {"only a width: not known", 128, 0, 0, 0},
      {"not given", 0, 0, 0, 0},
      {"an older caller's struct", 128, 128, offsetof(owpg_open_options, max_width), 0},
  };
  for (const auto& c : cases) {
    owpg_open_options options;
    owpg_open_options_init(&options);
    options.max_width = c.width;
    options.max_height = c.height;
    if (c.size != 0) options.struct_size = c.size;
    owpg_picture* picture = nullptr;
    ASSERT_EQ(owpg_open_memory(bytes.data(), bytes.size(), &options, &picture), OWPG_OK)
        << c.name << ": " << owpg_last_error();
    EXPECT_EQ(owpg_warning_count(picture), c.warnings) << c.name;
    if (c.warnings > 0) {
      EXPECT_NE(std::string(owpg_warning(picture, 0)).find("3000 x 3000 pixels was left out"),
                std::string::npos)
          << owpg_warning(picture, 0);
    }
    owpg_close(picture);
  }
  owpg_open_options negative;
  owpg_open_options_init(&negative);
  negative.max_width = -1;
  negative.max_height = 128;
  owpg_picture* picture = nullptr;
  EXPECT_EQ(owpg_open_memory(bytes.data(), bytes.size(), &negative, &picture), OWPG_ERROR_INVALID);
  EXPECT_EQ(picture, nullptr);
}

// The plug-ins' budget follows the size they draw at, as pixwright
// thumbnail's: the thumbnail budget up to 1024 a side, in proportion to
// the longer side beyond, never past the default.
TEST(CApi, ThumbnailWorkFollowsTheLongerSide) {
  constexpr std::uint64_t kBase = OWPG_THUMBNAIL_MAX_WORK;
  // clang-format off
  const struct {
    std::int32_t width, height;
    std::uint64_t expected;
  } cases[] = {
      {0, 0, kBase},           {-5, 10, kBase},        {128, 128, kBase},
      {1024, 1024, kBase},     {1024, 64, kBase},      {1536, 10, kBase / 2 * 3},
      {2048, 2048, kBase * 2}, {64, 2048, kBase * 2},  {2048, 1024, kBase * 2},
      {20480, 1, OWPG_DEFAULT_MAX_WORK}, {100000, 100000, OWPG_DEFAULT_MAX_WORK},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(owpg_thumbnail_max_work(c.width, c.height), c.expected)
        << c.width << " x " << c.height;
  }
}

TEST(CApi, ReportsEachFailureWithItsStatusAndADetail) {
  Bytes damaged = hosttest::cornerSquares();
  damaged[9] = 21;  // file type
  struct Case {
    const char* name;
    Bytes bytes;
    owpg_status status;
  };
  const Case cases[] = {
      {"not a picture", hosttest::textBytes("just some text, no signature"), OWPG_ERROR_NOT_WPG},
      {"empty", {}, OWPG_ERROR_DAMAGED},
      // A document of the family, as owpg_check_memory and pixwright check call it.
      {"wrong file type", damaged, OWPG_ERROR_NOT_WPG},
      {"encrypted", hosttest::cornerSquares(1, 0x1234), OWPG_ERROR_UNSUPPORTED},
      {"version 9", hosttest::cornerSquares(9), OWPG_ERROR_UNSUPPORTED},
  };
  for (const Case& c : cases) {
    Opened opened(c.bytes);
    EXPECT_EQ(opened.status, c.status) << c.name << ": " << owpg_last_error();
    EXPECT_EQ(opened.picture, nullptr) << c.name;
    EXPECT_STRNE(owpg_last_error(), "") << c.name;
  }

  owpg_picture* picture = reinterpret_cast<owpg_picture*>(&picture);
  EXPECT_EQ(owpg_open_file("/nonexistent/picture.wpg", nullptr, &picture), OWPG_ERROR_UNREADABLE);
  EXPECT_EQ(picture, nullptr);
  EXPECT_NE(std::string(owpg_last_error()).find("/nonexistent/picture.wpg"), std::string::npos)
      << owpg_last_error();
  EXPECT_EQ(owpg_open_file(nullptr, nullptr, &picture), OWPG_ERROR_INVALID);
  EXPECT_EQ(owpg_open_memory(nullptr, 4, nullptr, &picture), OWPG_ERROR_INVALID);

  // A success clears the detail; every status has its own text.
  Opened good(hosttest::cornerSquares());
  EXPECT_STREQ(owpg_last_error(), "");
  std::vector<std::string> texts;
  for (int s = OWPG_OK; s <= OWPG_ERROR_LIMIT; ++s) {
    const std::string text = owpg_strerror(static_cast<owpg_status>(s));
    EXPECT_FALSE(text.empty());
    for (const std::string& other : texts) EXPECT_NE(text, other);
    texts.push_back(text);
  }
}

TEST(CApi, ChecksTheSignatureAndVersionOfABlock) {
  Bytes afterJunk(200, 'x');
  const Bytes good = hosttest::cornerSquares(2);
  afterJunk.insert(afterJunk.end(), good.begin(), good.end());
  EXPECT_EQ(owpg_check_memory(good.data(), good.size()), OWPG_OK) << owpg_last_error();
  EXPECT_EQ(owpg_check_memory(afterJunk.data(), afterJunk.size()), OWPG_OK);
  EXPECT_EQ(owpg_check_memory(good.data(), 3), OWPG_ERROR_NOT_WPG);
  const Bytes text = hosttest::textBytes("GIF89a");
  EXPECT_EQ(owpg_check_memory(text.data(), text.size()), OWPG_ERROR_NOT_WPG);
  const Bytes v3 = hosttest::cornerSquares(3);
  EXPECT_EQ(owpg_check_memory(v3.data(), v3.size()), OWPG_ERROR_UNSUPPORTED);
}

struct ProgressLog {
  std::vector<double> fractions;
  int stopAfter = -1;  // calls before answering "stop"; -1 never
};

int logProgress(double fraction, void* user) {
  auto* log = static_cast<ProgressLog*>(user);
  log->fractions.push_back(fraction);
  return log->stopAfter >= 0 && static_cast<int>(log->fractions.size()) > log->stopAfter;
}

TEST(CApi, ReportsProgressFromZeroToOneAndStopsWhenAsked) {
  const Bytes many = hosttest::manySquares(400);
  ProgressLog log;
  owpg_open_options options;
  owpg_open_options_init(&options);
  options.progress = &logProgress;
  options.progress_user_data = &log;
  owpg_picture* picture = nullptr;
  ASSERT_EQ(owpg_open_memory(many.data(), many.size(), &options, &picture), OWPG_OK);
  owpg_close(picture);
  ASSERT_GE(log.fractions.size(), 3u);
  EXPECT_EQ(log.fractions.front(), 0.0);
  EXPECT_EQ(log.fractions.back(), 1.0);
  for (std::size_t i = 1; i < log.fractions.size(); ++i) {
    EXPECT_GE(log.fractions[i], log.fractions[i - 1]) << i;
  }

  ProgressLog stopping;
  stopping.stopAfter = 2;
  options.progress_user_data = &stopping;
  EXPECT_EQ(owpg_open_memory(many.data(), many.size(), &options, &picture), OWPG_ERROR_CANCELLED);
  EXPECT_EQ(picture, nullptr);
  // Asked to stop at the third report, the load ends within a report.
  EXPECT_LE(stopping.fractions.size(), 4u);
  EXPECT_LT(stopping.fractions.size(), log.fractions.size());
}

int alwaysStop(void*) { return 1; }

TEST(CApi, RefusesRendersBeyondTheCallersLimits) {
  Opened two(hosttest::cornerSquares());
  ASSERT_EQ(two.status, OWPG_OK);
  struct Case {
    const char* name;
    std::int64_t maxPixels;
    std::uint64_t maxWork;
    int (*cancel)(void*);
    owpg_status pixels, document;
  };
  for (const Case& c : {
           Case{"defaults", 0, 0, nullptr, OWPG_OK, OWPG_OK},
           Case{"pixels", 192 * 96 - 1, 0, nullptr, OWPG_ERROR_TOO_LARGE, OWPG_ERROR_TOO_LARGE},
           Case{"pixels exactly", 192 * 96, 0, nullptr, OWPG_OK, OWPG_OK},
           Case{"work", 0, 1, nullptr, OWPG_ERROR_LIMIT,
                OWPG_OK},  // documents are not rasterised here
           Case{"no work limit", 0, UINT64_MAX, nullptr, OWPG_OK, OWPG_OK},
           Case{"cancelled", 0, 0, &alwaysStop, OWPG_ERROR_CANCELLED, OWPG_ERROR_CANCELLED},
       }) {
    owpg_render_options options = renderOptions();
    options.max_pixels = c.maxPixels;
    options.max_work = c.maxWork;
    options.cancel = c.cancel;
    const Rendered r(two.picture, options);
    EXPECT_EQ(r.status, c.pixels) << c.name << ": " << owpg_last_error();
    EXPECT_EQ(r.pixels == nullptr, c.pixels != OWPG_OK) << c.name;
    unsigned char* data = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(owpg_render_document(two.picture, OWPG_FORMAT_PDF, &options, &data, &size),
              c.document)
        << c.name << ": " << owpg_last_error();
    owpg_free(data);
  }
}

TEST(CApi, OldCallersOptionsReadAsDefaultsBeyondTheirSize) {
  Opened two(hosttest::cornerSquares());
  ASSERT_EQ(two.status, OWPG_OK);
  // A caller built when the options ended after the size fields.
  owpg_render_options options = renderOptions();
  options.struct_size = offsetof(owpg_render_options, background);
  options.width = 20;
  options.background = 0xFFFFFFFF;  // beyond what this caller knows
  const Rendered r(two.picture, options);
  ASSERT_EQ(r.status, OWPG_OK);
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(r.at(10, 5), 0x00000000u);
}

TEST(CApi, TwoThreadsLoadAndRenderDifferentFilesAtOnce) {
  const Bytes files[2] = {fileBytes(example("shapes-v1.wpg")), fileBytes(example("shapes-v2.wpg"))};
  // What one thread alone renders.
  std::vector<std::uint32_t> expected[2];
  for (int i = 0; i < 2; ++i) {
    Opened o(files[i]);
    ASSERT_EQ(o.status, OWPG_OK);
    const Rendered r(o.picture, renderOptions());
    expected[i].assign(r.pixels, r.pixels + std::size_t(r.width) * r.height);
  }
  std::atomic<int> mismatches{0};
  std::atomic<bool> go{false};
  auto work = [&](int i) {
    while (!go) std::this_thread::yield();
    for (int round = 0; round < 8; ++round) {
      Opened o(files[i]);
      if (o.status != OWPG_OK) {
        ++mismatches;
        continue;
      }
      const Rendered r(o.picture, renderOptions());
      if (r.status != OWPG_OK || !std::equal(expected[i].begin(), expected[i].end(), r.pixels)) {
        ++mismatches;
      }
    }
  };
  std::thread a(work, 0), b(work, 1);
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(CApi, OpensEmptyAndWrappedPicturesAtTheirPageSize) {
  // Nothing drawn: the page, blank, as pixwright writes it; inside a
  // compound document: found where pixwright finds it.
  for (const auto& [name, bytes, width, height] :
       {std::tuple{"empty", hosttest::emptyWidePage(), 192, 96},
        std::tuple{"wrapped", hosttest::insideCompoundDocument(hosttest::cornerSquares()), 192, 96},
        std::tuple{"wrapped and empty", hosttest::insideCompoundDocument(hosttest::emptyWidePage()),
                   192, 96}}) {
    EXPECT_EQ(owpg_check_memory(bytes.data(), bytes.size()), OWPG_OK) << name;
    Opened opened(bytes);
    ASSERT_EQ(opened.status, OWPG_OK) << name << ": " << owpg_last_error();
    owpg_info info{};
    ASSERT_EQ(owpg_get_info(opened.picture, &info), OWPG_OK);
    EXPECT_EQ(info.width_pixels, width) << name;
    EXPECT_EQ(info.height_pixels, height) << name;
    const Rendered r(opened.picture, renderOptions());
    ASSERT_EQ(r.status, OWPG_OK) << name << ": " << owpg_last_error();
    EXPECT_EQ(r.width, width) << name;
  }
}

TEST(CApi, ReadsAFileNoFurtherThanThePictureGoes) {
  // The picture, then a gibibyte of hole: opening it costs the picture.
  const std::string path = wpgtest::writeTempFile(hosttest::cornerSquares(), "long-tail.wpg");
  if (::truncate(path.c_str(), off_t{1} << 30) != 0) GTEST_SKIP() << "no room for a sparse file";
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  owpg_picture* picture = nullptr;
  ASSERT_EQ(owpg_open_file(path.c_str(), nullptr, &picture), OWPG_OK) << owpg_last_error();
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  owpg_info info{};
  owpg_get_info(picture, &info);
  EXPECT_EQ(info.width_pixels, 192);
  owpg_close(picture);
  ::unlink(path.c_str());
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes";
}

TEST(CApi, ReportsTheFilterRunningOutOfMemoryAsSuch) {
  ::setenv("PIXWRIGHT_FILTER_PATH", THROWING_FILTER_MODULE, 1);
  const Bytes bytes = hosttest::cornerSquares();
  Opened opened(bytes);
  ::unsetenv("PIXWRIGHT_FILTER_PATH");
  EXPECT_EQ(opened.status, OWPG_ERROR_NO_MEMORY) << owpg_last_error();
}

TEST(CApi, TheEnvironmentRaisesTheWorkAndTimeLimits) {
  Opened many(hosttest::manySquares(400));
  ASSERT_EQ(many.status, OWPG_OK);
  struct Case {
    const char* name;
    const char* variable;
    const char* value;  // nullptr: unset
    std::uint64_t maxWork;
    double timeout;
    owpg_status status;
  };
  for (const Case& c : {
           Case{"a work limit", "OWPG_MAX_WORK", nullptr, 1, 0, OWPG_ERROR_LIMIT},
           Case{"raised", "OWPG_MAX_WORK", "1000000000000", 1, 0, OWPG_OK},
           Case{"lifted", "OWPG_MAX_WORK", "0", 1, 0, OWPG_OK},
           Case{"not a number", "OWPG_MAX_WORK", "lots", 1, 0, OWPG_ERROR_LIMIT},
           Case{"never lowered", "OWPG_MAX_WORK", "1", 0, 0, OWPG_OK},
           Case{"a time limit", "OWPG_TIMEOUT_SECONDS", nullptr, 0, 1e-9, OWPG_ERROR_LIMIT},
           Case{"time raised", "OWPG_TIMEOUT_SECONDS", "3600", 0, 1e-9, OWPG_OK},
           Case{"time lifted", "OWPG_TIMEOUT_SECONDS", "0", 0, 1e-9, OWPG_OK},
       }) {
    if (c.value != nullptr) ::setenv(c.variable, c.value, 1);
    owpg_render_options options = renderOptions();
    options.max_work = c.maxWork;
    options.timeout_seconds = c.timeout;
    const Rendered r(many.picture, options);
    ::unsetenv(c.variable);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << owpg_last_error();
  }
}

}  // namespace
