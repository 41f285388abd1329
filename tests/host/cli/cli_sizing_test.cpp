// SPDX-License-Identifier: MIT
// The size pixwright writes at: the drawn area or the declared page, at a
// resolution, scaled by a factor or to a width and height; the background
// as any CSS colour; info naming both sizes.
#include <gtest/gtest.h>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

using hosttest::runPixwright;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A 2 x 1 inch page (192 x 96 px at 96 dpi) with one 1/6 inch square in it,
// from (80, 40) to (96, 56) px measured from the page's top left.
std::string squareOnAPage() {
  hosttest::Bytes r;
  wpgtest::u16(r, 1000), wpgtest::u16(r, 500), wpgtest::u16(r, 200), wpgtest::u16(r, 200);
  wpgtest::Wpg1File file;
  file.start(2400, 1200).record(7, r).end();
  return wpgtest::writeTempFile(file.bytes(), "square-on-page.wpg");
}

TEST(Sizing, DrawnAreaOrPageScaledAsAsked) {
  const std::string in = squareOnAPage();
  const std::string out = wpgtest::tempDir() + "/sized.png";
  const struct {
    std::vector<std::string> options;
    std::uint32_t width, height;
  } cases[] = {
      {{}, 16, 16},
      {{"--page"}, 192, 96},
      {{"--width", "64"}, 64, 64},
      {{"--page", "--width", "96"}, 96, 48},
      {{"--page", "-H", "48"}, 96, 48},
      {{"--page", "-W", "100", "-H", "100"}, 100, 50},
      {{"--page", "-W", "100", "-H", "100", "--stretch"}, 100, 100},
      {{"--page", "--zoom", "0.5"}, 96, 48},
      {{"--page", "-z", "150%"}, 288, 144},
      {{"--page", "--dpi", "192"}, 384, 192},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {in, out});
    const auto r = runPixwright(args);
    std::string label;
    for (const auto& o : c.options) label += o + " ";
    ASSERT_EQ(r.exitCode, 0) << label << r.err;
    const auto png = hosttest::readPng(out);
    EXPECT_EQ(png.width, c.width) << label;
    EXPECT_EQ(png.height, c.height) << label;
  }
  // The page keeps the square where the file puts it, at every scale.
  for (const char* zoom : {"1", "2"}) {
    const int k = zoom[0] - '0';
    ASSERT_EQ(runPixwright({"convert", "--page", "--zoom", zoom, in, out}).exitCode, 0);
    const auto png = hosttest::readPng(out);
    EXPECT_EQ(png.at(88 * k, 48 * k), 0xFF000000u) << zoom;
    EXPECT_EQ(png.at(70 * k, 48 * k) >> 24, 0u) << zoom;
    EXPECT_EQ(png.at(88 * k, 30 * k) >> 24, 0u) << zoom;
    EXPECT_EQ(png.at(150 * k, 80 * k) >> 24, 0u) << zoom;
  }
  const std::string svg = wpgtest::tempDir() + "/sized.svg";
  ASSERT_EQ(runPixwright({"convert", "--page", in, svg}).exitCode, 0);
  EXPECT_TRUE(contains(hosttest::readFile(svg), "width=\"192"))
      << hosttest::readFile(svg).substr(0, 300);
}

TEST(Sizing, RefusesSizesThatContradict) {
  const std::string in = squareOnAPage();
  const struct {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--stretch"}, "--stretch needs both --width and --height"},
      {{"--stretch", "--width", "5"}, "--stretch needs both --width and --height"},
      {{"--zoom", "2", "--width", "5"}, "give one of them"},
      {{"--width", "0"}, "--width needs a number of pixels"},
      {{"--height", "-3"}, "--height needs a number of pixels"},
      {{"--zoom", "0"}, "--zoom needs a factor"},
      {{"--zoom", "two"}, "--zoom needs a factor"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {in, wpgtest::tempDir() + "/refused.png"});
    const auto r = runPixwright(args);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
  }
}

TEST(Sizing, BackgroundIsAnyCssColour) {
  const std::string in = squareOnAPage();
  const std::string out = wpgtest::tempDir() + "/css.png";
  for (const char* colour : {"rgb(51 102 153)", "#369", "#336699ff", "hsl(210, 50%, 40%)"}) {
    const auto r = runPixwright({"convert", "--page", "--background", colour, in, out});
    ASSERT_EQ(r.exitCode, 0) << colour << ": " << r.err;
    const std::uint32_t corner = hosttest::readPng(out).at(2, 2);
    EXPECT_NEAR(static_cast<int>(corner >> 8 & 0xFF), 0x66, 1) << colour;
    EXPECT_EQ(corner >> 24, 0xFFu) << colour;
  }
  const auto r = runPixwright({"convert", "--background", "mauve", in, out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "--background 'mauve' is not a CSS colour: a name such as white"))
      << r.err;
}

// The same 2 x 1 inch page and square in version 2, blue, on a page whose
// brush records (page class, members of the start record) give pageBrush.
std::string squareOnAColouredPage(const hosttest::Bytes& pageBrush, const char* name) {
  hosttest::Bytes rectangle;
  wpgtest::u16(rectangle, 0x2000);  // filled
  for (int v : {1000, 500, 1200, 700}) wpgtest::i16(rectangle, static_cast<std::int16_t>(v));
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 2400, 1200)
      .record(3, 49, pageBrush)
      .record(4, 49, {0, 0, 0, 255, 0})
      .record(4, 24, rectangle)
      .end();
  return wpgtest::writeTempFile(file.bytes(), name);
}

TEST(Sizing, ThePageShowsItsBrushOnlyWhenThePageIsAskedFor) {
  const std::string solid = squareOnAColouredPage({0, 255, 0, 0, 0}, "red-page.wpg");
  // A two-colour gradient: the first colour at the top.
  const std::string gradient =
      squareOnAColouredPage({1, 2, 0, 255, 0, 0, 0, 0, 255, 0, 0}, "red-green-page.wpg");
  const std::string png = wpgtest::tempDir() + "/page.png";

  // The drawn area alone: the square, no page.
  ASSERT_EQ(runPixwright({"convert", solid, png}).exitCode, 0);
  auto drawn = hosttest::readPng(png);
  ASSERT_EQ(drawn.width, 16u);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 15}, std::pair{8, 8}})
    EXPECT_EQ(drawn.at(x, y), 0xFF0000FFu) << x << "," << y;

  // The page: the square where the file puts it, the page's colour around it.
  ASSERT_EQ(runPixwright({"convert", "--page", solid, png}).exitCode, 0);
  auto page = hosttest::readPng(png);
  ASSERT_EQ(page.width, 192u);
  EXPECT_EQ(page.at(88, 48), 0xFF0000FFu);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{70, 48}, std::pair{191, 95}})
    EXPECT_EQ(page.at(x, y), 0xFFFF0000u) << x << "," << y;

  ASSERT_EQ(runPixwright({"convert", "--page", "--zoom", "2", gradient, png}).exitCode, 0);
  page = hosttest::readPng(png);
  const std::uint32_t top = page.at(20, 2), bottom = page.at(20, 189);
  EXPECT_GT(top >> 16 & 0xFF, 200u) << std::hex << top;
  EXPECT_LT(top >> 8 & 0xFF, 40u) << std::hex << top;
  EXPECT_GT(bottom >> 8 & 0xFF, 200u) << std::hex << bottom;
  EXPECT_LT(bottom >> 16 & 0xFF, 40u) << std::hex << bottom;
  EXPECT_EQ(page.at(176, 96), 0xFF0000FFu);

  // A picture that draws nothing is its page, coloured.
  wpgtest::Wpg2File empty;
  empty.start(1200, 1200, 0, 0, 2400, 1200).record(3, 49, {0, 255, 0, 0, 0}).end();
  const std::string blank = wpgtest::writeTempFile(empty.bytes(), "empty-red-page.wpg");
  ASSERT_EQ(runPixwright({"convert", blank, png}).exitCode, 0);
  page = hosttest::readPng(png);
  ASSERT_EQ(page.width, 192u);
  EXPECT_EQ(page.at(100, 50), 0xFFFF0000u);

  // The vector outputs carry the page too, and only with --page.
  const std::string svg = wpgtest::tempDir() + "/page.svg";
  ASSERT_EQ(runPixwright({"convert", "--page", solid, svg}).exitCode, 0);
  EXPECT_TRUE(contains(hosttest::readFile(svg), "#ff0000")) << hosttest::readFile(svg);
  ASSERT_EQ(runPixwright({"convert", solid, svg}).exitCode, 0);
  EXPECT_FALSE(contains(hosttest::readFile(svg), "#ff0000")) << hosttest::readFile(svg);
  ASSERT_EQ(runPixwright({"convert", "--page", solid, wpgtest::tempDir() + "/page.pdf"}).exitCode,
            0);
}

TEST(Sizing, InfoNamesThePageAndTheDrawnArea) {
  const std::string in = squareOnAPage();
  auto r = runPixwright({"info", in});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "page 2.00 x 1.00 in (192 x 96 px), drawn 16 x 16 px")) << r.out;
  r = runPixwright({"info", "--json", "--dpi", "192", in});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* field : {"\"widthPixels\": 384", "\"heightPixels\": 192",
                            "\"drawnWidthPixels\": 32", "\"drawnHeightPixels\": 32"}) {
    EXPECT_TRUE(contains(r.out, field)) << field << " in " << r.out;
  }
}

TEST(Sizing, ThumbnailWritesTheFormatItsNameSays) {
  const std::string in = squareOnAPage();
  const struct {
    const char* name;
    const char* magic;
  } cases[] = {{"/thumb.svg", "<?xml"},
               {"/thumb.pdf", "%PDF-"},
               {"/thumb.png", "\x89PNG"},
               {"/thumb-no-extension", "\x89PNG"}};
  for (const auto& c : cases) {
    const std::string out = wpgtest::tempDir() + c.name;
    const auto r = runPixwright({"thumbnail", "-s", "64", in, out});
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    EXPECT_EQ(hosttest::readFile(out).rfind(c.magic, 0), 0u) << c.name;
  }
  EXPECT_TRUE(contains(hosttest::readFile(wpgtest::tempDir() + "/thumb.svg"), "width=\"64"))
      << "fits 64 px";
}

}  // namespace
