// SPDX-License-Identifier: MIT
// Output that cannot be written is a failure: every command that prints
// exits 5 with a message when standard output is full, and with 5 (and no
// way to say more) when standard error is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

TEST(CliStandardStreams, AFullStandardOutputExitsWithFive) {
  const std::string good = wpgtest::writeTempFile(hosttest::cornerSquares(), "printed.wpg");
  const std::string out = wpgtest::tempDir() + "/printed-batch";
  ::mkdir(out.c_str(), 0700);
  const std::vector<std::vector<std::string>> cases = {
      {"info", good},
      {"info", "--json", good},
      {"check", good},
      {"dump", good},
      {"convert", "-q", "--report", "-", "-o", out, good},  // the report of each file
      {"--help"},
      {"--version"},
  };
  for (const auto& args : cases) {
    const auto r = hosttest::runPixwright(args, nullptr, {}, "/dev/full");
    EXPECT_EQ(r.exitCode, 5) << args[0] << " " << args.back();
    EXPECT_EQ(r.err, "pixwright: cannot write standard output: No space left on device\n")
        << args[0] << " " << args.back();
  }
  // With room, the same commands succeed.
  EXPECT_EQ(hosttest::runPixwright({"check", good}).exitCode, 0);
}

TEST(CliStandardStreams, AFullStandardErrorExitsWithFive) {
  const std::string absent = wpgtest::tempDir() + "/absent.wpg";
  EXPECT_EQ(hosttest::runPixwright({"info", absent}).exitCode, 2);
  const auto r = hosttest::runPixwright({"info", absent}, nullptr, {}, nullptr, "/dev/full");
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(r.out, "");
}

}  // namespace
