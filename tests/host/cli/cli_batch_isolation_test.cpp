// SPDX-License-Identifier: MIT
// A batch survives a file that crashes or kills its worker: that file is
// named with its signal and counts as failed, every other file is written,
// and nothing half-written is left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"
#include "tests/host/folder_contents.h"

namespace {

using hosttest::Bytes;

// A good picture with a marker after its end record, which the real
// filter never reads.
std::string marked(const std::string& name, const std::string& marker) {
  Bytes b = hosttest::cornerSquares();
  b.insert(b.end(), marker.begin(), marker.end());
  return wpgtest::writeTempFile(b, name);
}

TEST(CliBatchIsolation, ACrashingFileFailsAloneAndIsNamedWithItsSignal) {
  const std::vector<std::string> inputs = {
      marked("first.wpg", ""),  marked("aborts.wpg", "crash:abort"),
      marked("middle.wpg", ""), marked("killed.wpg", "crash:kill"),
      marked("last.wpg", ""),
  };
  for (const char* jobs : {"1", "2"}) {
    const std::string out = wpgtest::tempDir() + "/isolated-" + jobs;
    ::mkdir(out.c_str(), 0700);
    std::vector<std::string> args = {
        "convert", "--filter", CRASHING_FILTER_MODULE, "-o", out, "--jobs", jobs, "--verbose"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const auto r = hosttest::runPixwright(args);
    EXPECT_EQ(r.exitCode, 5) << jobs << " jobs: " << r.err;
    EXPECT_NE(r.err.find("pixwright: " + inputs[1] + ": was killed by signal 6 (Aborted)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("pixwright: " + inputs[3] + ": was killed by signal 9 (Killed)\n"),
              std::string::npos)
        << r.err;
    for (const char* name : {"first", "middle", "last"}) {
      const std::string written = out + "/" + name + ".png";
      EXPECT_EQ(hosttest::readFile(written).rfind("\x89PNG\r\n\x1a\n", 0), 0u) << written;
      EXPECT_NE(r.out.find(written), std::string::npos) << r.out;
    }
    EXPECT_EQ(hosttest::namesIn(out),
              (std::set<std::string>{"first.png", "last.png", "middle.png"}))
        << jobs << " jobs";
  }
}

}  // namespace
