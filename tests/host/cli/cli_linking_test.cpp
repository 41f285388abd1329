// SPDX-License-Identifier: MIT
// pixwright carries the platform and cairo inside itself: the filter module
// it loads must draw through that copy, not load the shared platform
// library (and a second cairo) beside it, nor a shared C++ library.
#include <gtest/gtest.h>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CliLinking, TheFilterDrawsThroughThePlatformInsidePixwright) {
  const std::string in = wpgtest::writeTempFile(hosttest::cornerSquares(), "linked.wpg");
  const std::string out = wpgtest::tempDir() + "/linked.png";
  // The loader's account of what it loaded and what each symbol bound to.
  const std::string log = wpgtest::tempDir() + "/linked-loader";
  const auto r = hosttest::runPixwright({"convert", "--background", "white", in, out}, nullptr,
                                        {"LD_DEBUG=files,bindings", "LD_DEBUG_OUTPUT=" + log});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The picture the filter recorded was played back by pixwright.
  const auto png = hosttest::readPng(out);
  ASSERT_EQ(png.width, 192u);
  EXPECT_EQ(png.at(2, 93), 0xFF000000u);
  EXPECT_EQ(png.at(96, 48), 0xFFFFFFFFu);

  // LD_DEBUG_OUTPUT adds the process id to the file's name.
  const std::string loader = hosttest::runProgram({"sh", "-c", "cat \"$0\".*", log}).out;
  ASSERT_TRUE(contains(loader, "owpg.so")) << "the filter was not loaded";
  EXPECT_FALSE(contains(loader, "libowpg-platform")) << loader.substr(0, 4000);
  EXPECT_FALSE(contains(loader, "libcairo")) << loader.substr(0, 4000);
  // The filter carries its own C++ library, as pixwright does.
  EXPECT_FALSE(contains(loader, "libstdc++")) << loader.substr(0, 4000);
  // The filter's drawing calls bind to the executable.
  EXPECT_TRUE(
      contains(loader, "/owpg.so [0] to " PIXWRIGHT_BINARY " [0]: normal symbol `GdipCreatePath'"))
      << loader.substr(0, 4000);
}

}  // namespace
