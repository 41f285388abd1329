// SPDX-License-Identifier: MIT
// pixwright and the C API agree: one request gives one size and one
// picture, on pictures whose page and drawing agree, differ in shape, or
// where nothing is drawn; and what is a WPG picture is the same to both.
#include <owpg/owpg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

using wpgtest::Bytes;

// A request as pixwright's options and as the C API's fields.
struct Request {
  std::vector<std::string> options;
  std::int32_t width = 0, height = 0;
  bool page = false;
  bool inside = false;  // both sides given without --stretch
  double zoom = 0;
  double dpi = 0;  // pixwright's --dpi: the resolution a picture is opened at
};

std::string label(const Request& request) {
  std::string text;
  for (const auto& o : request.options) text += o + " ";
  return text.empty() ? "(own size)" : text;
}

Bytes example(const char* name) {
  std::ifstream in(std::string(std::getenv("OWPG_SOURCE_DIR")) + "/examples/" + name,
                   std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Straight ARGB words at most one step apart in every channel: pixwright's
// PNG and the C API's straight pixels unpremultiply the same drawing.
bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int x = static_cast<int>(a >> shift & 0xFF), y = static_cast<int>(b >> shift & 0xFF);
    if (std::abs(x - y) > 1) return false;
  }
  return true;
}

TEST(SizesAgree, PixwrightAndTheCApiGiveEveryRequestTheSameSizeAndPicture) {
  const struct {
    const char* name;
    Bytes bytes;
  } pictures[] = {{"corner squares", hosttest::cornerSquares()},
                  {"a square on a wide page", hosttest::squareOnAWidePage()},
                  {"an empty page", hosttest::emptyWidePage()},
                  {"shapes-v2", example("shapes-v2.wpg")}};
  const Request requests[] = {
      {{}},
      {{"--page"}, 0, 0, true},
      {{"--width", "100"}, 100},
      {{"--height", "40"}, 0, 40},
      {{"--width", "100", "--height", "100"}, 100, 100, false, true},
      {{"--width", "100", "--height", "100", "--stretch"}, 100, 100},
      {{"--page", "--width", "100"}, 100, 0, true},
      {{"--page", "-W", "100", "-H", "100"}, 100, 100, true, true},
      {{"--zoom", "2"}, 0, 0, false, false, 2},
      {{"--page", "--zoom", "0.5"}, 0, 0, true, false, 0.5},
      {{"--dpi", "100"}, 0, 0, false, false, 0, 100},
      {{"--page", "--dpi", "100"}, 0, 0, true, false, 0, 100},
      {{"--dpi", "300", "--width", "50"}, 50, 0, false, false, 0, 300},
  };
  const std::string out = wpgtest::tempDir() + "/agree.png";
  for (const auto& picture : pictures) {
    const std::string in = wpgtest::writeTempFile(picture.bytes, "agree.wpg");
    for (const Request& request : requests) {
      SCOPED_TRACE(std::string(picture.name) + ": " + label(request));
      std::vector<std::string> args = {"convert", "--overwrite"};
      args.insert(args.end(), request.options.begin(), request.options.end());
      args.insert(args.end(), {in, out});
      const auto r = hosttest::runPixwright(args);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const hosttest::Picture cli = hosttest::readPng(out);

      owpg_open_options open;
      owpg_open_options_init(&open);
      open.dpi = request.dpi;
      owpg_picture* opened = nullptr;
      ASSERT_EQ(owpg_open_file(in.c_str(), &open, &opened), OWPG_OK) << owpg_last_error();
      owpg_render_options options;
      owpg_render_options_init(&options);
      options.width = request.width;
      options.height = request.height;
      options.page = request.page;
      options.fit = request.inside ? OWPG_FIT_INSIDE : OWPG_FIT_STRETCH;
      options.zoom = request.zoom;
      options.alpha = OWPG_ALPHA_STRAIGHT;
      std::int32_t width = 0, height = 0;
      ASSERT_EQ(owpg_render_size(opened, &options, &width, &height), OWPG_OK) << owpg_last_error();
      EXPECT_EQ(static_cast<std::uint32_t>(width), cli.width);
      EXPECT_EQ(static_cast<std::uint32_t>(height), cli.height);
      std::uint32_t* pixels = nullptr;
      ASSERT_EQ(owpg_render_pixels(opened, &options, &pixels, &width, &height), OWPG_OK);
      if (static_cast<std::uint32_t>(width) == cli.width &&
          static_cast<std::uint32_t>(height) == cli.height) {
        int differing = 0;
        for (std::size_t i = 0; i < cli.pixels.size(); ++i)
          differing += !near(pixels[i], cli.pixels[i]);
        EXPECT_EQ(differing, 0);
      }
      owpg_free(pixels);
      owpg_close(opened);
    }
  }
}

TEST(Recognition, PixwrightAndTheCApiAgreeOnWhatIsAPicture) {
  Bytes document = hosttest::cornerSquares();
  document[9] = 10;  // a word-processor document: the family's signature, another type
  const struct {
    const char* name;
    Bytes bytes;
    bool picture;
  } cases[] = {
      {"a picture", hosttest::cornerSquares(), true},
      {"a document", document, false},
      {"text", hosttest::textBytes("no signature at all"), false},
      {"a picture in a compound document",
       hosttest::insideCompoundDocument(hosttest::cornerSquares()), true},
      {"a document in a compound document", hosttest::insideCompoundDocument(document), false},
  };
  const std::string out = wpgtest::tempDir() + "/recognised.png";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = wpgtest::writeTempFile(c.bytes, "recognised.wpg");
    const auto checked = hosttest::runPixwright({"check", in});
    EXPECT_EQ(checked.out.find("not a WPG picture") == std::string::npos, c.picture) << checked.out;
    EXPECT_EQ(owpg_check_memory(c.bytes.data(), c.bytes.size()) == OWPG_OK, c.picture)
        << owpg_last_error();
    const auto converted = hosttest::runPixwright({"convert", "--overwrite", in, out});
    EXPECT_EQ(converted.exitCode == 0, c.picture) << converted.err;
    if (!c.picture) {
      EXPECT_NE(converted.err.find("is not a WPG picture"), std::string::npos) << converted.err;
    }
    owpg_picture* picture = nullptr;
    EXPECT_EQ(owpg_open_memory(c.bytes.data(), c.bytes.size(), nullptr, &picture) == OWPG_OK,
              c.picture);
    owpg_close(picture);
  }
}

}  // namespace
