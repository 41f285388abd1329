// SPDX-License-Identifier: MIT
// The shipped examples converted to PNG by pixwright, the way the README
// shows, against committed images: the README's own picture for version 2.
// A change that alters what the examples look like fails here; after review,
// OWPG_REGENERATE_GOLDEN=1 rewrites the images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/support/pixels.h"

namespace {

struct Example {
  const char* wpg;     // from the top of the tree
  const char* golden;  // from the top of the tree
};

TEST(ExampleGoldens, BothExamplesConvertToTheirCommittedImages) {
  const char* root = std::getenv("OWPG_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("owpg-examples-" + std::to_string(::getpid()));
  std::filesystem::create_directories(out);
  const Example examples[] = {
      {"examples/shapes-v1.wpg", "tests/regression/golden/shapes-v1.png"},
      {"examples/shapes-v2.wpg", "examples/shapes-v2.png"},
  };
  for (const Example& e : examples) {
    const std::string png = (out / std::filesystem::path(e.wpg).stem()).string() + ".png";
    const std::string command = std::string("'") + PIXWRIGHT_BINARY + "' convert --quiet '" + root +
                                "/" + e.wpg + "' '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const wpgtest::Raster converted = wpgtest::readPng(png);
    ASSERT_FALSE(converted.pixels.empty()) << png;
    EXPECT_TRUE(wpgtest::MatchesGolden(converted, e.golden)) << e.wpg;
  }
  std::filesystem::remove_all(out);
}

}  // namespace
