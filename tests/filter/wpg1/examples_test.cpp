// SPDX-License-Identifier: MIT
// The shipped example pictures: the committed files are what the builders
// make today, and the version-1 example loads and shows its shapes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "examples/example_pictures.h"
#include "tests/filter/wpg1/wpg1_fixture.h"

namespace wpg1test {
namespace {

std::string examplesDir() {
  const char* root = std::getenv("OWPG_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/examples";
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Examples, CommittedFilesAreWhatTheBuildersMake) {
  for (const wpgexample::ExamplePicture& picture : wpgexample::examplePictures()) {
    const std::string path = examplesDir() + "/" + picture.fileName;
    if (!std::filesystem::exists(path)) {
      // Each example is committed by the one who writes its builder; the
      // version-1 one is ours and must be there.
      EXPECT_NE(std::string(picture.fileName), "shapes-v1.wpg") << path << " is missing";
      continue;
    }
    EXPECT_TRUE(readFile(path) == picture.build())
        << picture.fileName << " differs from its builder: run make_examples into examples/";
  }
}

TEST(Examples, TheVersionOnePictureShowsItsShapes) {
  Loaded run(wpgexample::buildShapesV1());
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.header().rfind("metafile bounds=[-12 -12 4824 3624]", 0), 0u) << run.header();
  // Points of the 4800 x 3600 picture (y down), away from every edge.
  struct Spot {
    const char* what;
    int x, y;
    std::uint32_t argb;
    int tolerance;
  };
  const Spot spots[] = {
      {"paper", 600, 600, 0xFFF4F1E8, 4},
      {"hexagon top, yellow", 1100, 880, 0xFFFFE14D, 40},
      {"hexagon bottom, red", 1100, 1740, 0xFFD7263D, 40},
      {"ellipse centre, white", 2500, 1300, 0xFFFFFFFF, 30},
      {"pie, green", 3700, 1300, 0xFF00AA00, 4},
      {"pie's missing slice", 4300, 1300, 0xFFF4F1E8, 4},
      {"frame, orange", 1900, 3200, 0xFFFF7D00, 4},
      {"frame's hole", 2350, 2850, 0xFFF4F1E8, 4},
      {"sky", 3450, 2450, 0xFFB6EBFF, 30},
      {"sun, upper right of the bitmap", 4200, 2650, 0xFFFFFF00, 30},
      {"grass, at the bottom", 3900, 3250, 0xFF007100, 30},
  };
  for (const Spot& s : spots)
    EXPECT_LT(colorDistance(run.at(s.x, s.y), s.argb), s.tolerance)
        << s.what << std::hex << ": 0x" << run.at(s.x, s.y);
}

}  // namespace
}  // namespace wpg1test
