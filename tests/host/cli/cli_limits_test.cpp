// SPDX-License-Identifier: MIT
// Small files that once made pixwright draw for minutes or take gigabytes,
// each now answered at once: drawn when within the limits, refused with the
// limit named (exit 5, no output) when not, and the options that raise the
// limits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <random>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

using hosttest::Bytes;
using hosttest::runPixwright;

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A version-2 picture ten inches square of `lines` polylines of `points`
// random points each, drawn with a pen 60 units (5 pixels) wide: strokes
// that cross each other everywhere.
Bytes crossingPolylines(int lines, int points) {
  std::mt19937 random(7);
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 12000, 12000);
  Bytes penSize;
  wpgtest::u16(penSize, 60), wpgtest::u16(penSize, 60);
  file.record(4, 43, penSize);
  for (int l = 0; l < lines; ++l) {
    Bytes polyline;
    wpgtest::u16(polyline, 0x8000);  // outlined
    wpgtest::u16(polyline, static_cast<std::uint16_t>(points));
    for (int i = 0; i < 2 * points; ++i)
      wpgtest::i16(polyline, static_cast<std::int16_t>(random() % 12000));
    file.record(4, 21, polyline);
  }
  return file.end().bytes();
}

// A version-1 picture that declares a page of 65535 units (54.6 inches, 5242
// pixels at 96 dpi) a side and draws nothing or one rectangle over it.
Bytes largePage(bool rectangle) {
  wpgtest::Wpg1File file;
  file.start(65535, 65535);
  if (rectangle) {
    Bytes r;
    wpgtest::u16(r, 0), wpgtest::u16(r, 0), wpgtest::u16(r, 65535), wpgtest::u16(r, 65535);
    file.record(7, r);
  }
  return file.end().bytes();
}

TEST(CliLimits, EachSlowInputEndsAtOnceWithTheLimitNamed) {
  const std::string out = wpgtest::tempDir() + "/limited.png";
  // clang-format off
  const struct {
    const char* name;
    Bytes file;
    std::vector<std::string> options;
    int code;  // 8: over a limit
    std::string errEnd;
  } cases[] = {
      {"a rectangle over a large page", largePage(true), {"--dpi", "300"}, 8,
       "the picture would be 16384 x 16384 pixels, more than the output limit of 50000000 "
       "pixels (--max-pixels N raises the limit)\n"},
      {"an empty large page", largePage(false), {"--dpi", "300"}, 8,
       "the picture would be 16383 x 16383 pixels, more than the output limit of 50000000 "
       "pixels (--max-pixels N raises the limit)\n"},
      {"20 crossing polylines of 16000 points", crossingPolylines(20, 16000), {}, 8,
       ", more than the limit of 12500000000 (--max-work N raises the limit, 0 lifts it)\n"},
      {"the same as a thumbnail", crossingPolylines(20, 16000), {"thumbnail"}, 8,
       ", more than the limit of 1250000000 (--max-work N raises the limit, 0 lifts it)\n"},
      {"a polyline of 500 points", crossingPolylines(1, 500), {}, 0, ""},
      {"a small page at a raised limit", largePage(true), {"--max-pixels", "27478564"}, 0, ""},
      {"a small page at a lowered limit", largePage(true), {"--max-pixels", "27478563"}, 8,
       "the picture would be 5242 x 5242 pixels, more than the output limit of 27478563 pixels "
       "(--max-pixels N raises the limit)\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(out.c_str());
    const std::string in = wpgtest::writeTempFile(c.file, "limited.wpg");
    std::vector<std::string> args = {"convert"};
    auto options = c.options;
    if (!options.empty() && options[0] == "thumbnail") {
      args = {"thumbnail"};
      options.erase(options.begin());
    }
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(in);
    args.push_back(out);
    const auto start = std::chrono::steady_clock::now();
    const auto r = runPixwright(args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_TRUE(r.err.ends_with(c.errEnd)) << r.err;
    EXPECT_EQ(exists(out), c.code == 0);
    // Seconds, not minutes, even under the sanitizers.
    EXPECT_LT(seconds, 30) << "took " << seconds << " s";
  }
}

TEST(CliLimits, RefusesLimitsThatAreNotNumbers) {
  const std::string in = wpgtest::writeTempFile(hosttest::cornerSquares(), "small.wpg");
  const std::string out = wpgtest::tempDir() + "/small.png";
  // clang-format off
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--max-pixels", "0"}, {"--max-pixels", "268435457"},
        {"--max-work", "-1"}, {"--max-work", "many"}, {"--timeout", "0"}, {"--timeout", "1e9"},
        {"--timeout", "nan"}}) {
    // clang-format on
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(in), args.push_back(out);
    const auto r = runPixwright(args);
    EXPECT_EQ(r.exitCode, 1) << options[0] << " " << options[1];
    EXPECT_NE(r.err.find(options[0] + " needs"), std::string::npos) << r.err;
  }
  const auto r = runPixwright({"convert", "--max-work", "0", "--timeout", "60", in, out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace

namespace {

TEST(CliLimits, WarnsOfWhatALoadLeftOutAndStillConverts) {
  wpgtest::Wpg2File file;
  file.start();
  Bytes rectangle = wpgtest::le({0x00, 0x20});  // filled
  for (std::int16_t v : {100, 100, 600, 600}) wpgtest::i16(rectangle, v);
  file.record(4, 24, rectangle);
  file.record(4, 14, wpgtest::wpg2BitmapData(16384, 4097, 4, 1, {}));  // over the bitmap budget
  const std::string in = wpgtest::writeTempFile(file.end().bytes(), "left-out.wpg");
  const std::string out = wpgtest::tempDir() + "/left-out.png";
  const auto r = runPixwright({"convert", in, out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "pixwright: " + in +
                       ": warning: a version-2 bitmap of 16384 x 4097 pixels was left out: the "
                       "picture's bitmaps would pass their budget of 67108864 pixels\n");
  EXPECT_TRUE(exists(out));
}

}  // namespace
