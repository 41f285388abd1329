// SPDX-License-Identifier: MIT
// The shipped version-2 example: the committed file is what its builder
// writes, and it loads with every feature it is there to show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "examples/example_pictures.h"
#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;

TEST(Wpg2Example, CommittedFileMatchesItsBuilder) {
  const char* source = std::getenv("OWPG_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "OWPG_SOURCE_DIR is not set";
  std::ifstream in(std::string(source) + "/examples/shapes-v2.wpg", std::ios::binary);
  ASSERT_TRUE(in) << "examples/shapes-v2.wpg is missing";
  const Bytes committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(committed == wpgexample::buildShapesV2())
      << "rebuild it with make_examples and commit the result";
}

TEST(Wpg2Example, LoadsWithEveryFeature) {
  auto run = load(wpgexample::buildShapesV2());
  ASSERT_TRUE(run->ok);
  const std::string dump = run->dump();
  for (const char* feature : {
           "fillPath brush=linear(",            // the sky and the hills
           "fillPath brush=pathgradient(",      // the sun
           "fillPath brush=hatch(39 ",          // the brick wall
           " Z M 800 1100 ",                    // the window cut from the wall
           "dash=custom(2,2) cap=round/round",  // the sun's dashed ring
           "drawBeziers ",                      // the hills' outline
           "drawString text=\"owpg\"",          // the title
           "drawImage image=bitmap(480x480",    // the checkerboard
       })
    EXPECT_NE(dump.find(feature), std::string::npos) << feature;
}

}  // namespace
