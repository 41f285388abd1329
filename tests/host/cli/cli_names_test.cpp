// SPDX-License-Identifier: MIT
// File names as the command meets them: "-h" and "--help" after "--" are
// files, and a name that is not UTF-8 still gives valid JSON.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

TEST(CliNames, HelpAfterTheEndOfOptionsIsAFileName) {
  for (const char* name : {"-h", "--help"}) {
    const auto r = hosttest::runPixwright({"info", "--", name});
    EXPECT_EQ(r.exitCode, 2) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err,
              std::string("pixwright: ") + name + ": cannot be read: No such file or directory\n");
  }
  // Before "--" it still asks for help.
  EXPECT_EQ(hosttest::runPixwright({"info", "-h"}).exitCode, 0);
}

TEST(CliNames, InfoJsonEscapesNamesThatAreNotUtf8) {
  // "caf\xE9" is Latin-1; "\xC3\xA9" is UTF-8 and stays as it is.
  const std::string latin1 = wpgtest::tempDir() + "/caf\xE9.wpg";
  const std::string utf8 = wpgtest::tempDir() + "/caf\xC3\xA9.wpg";
  const auto picture = hosttest::cornerSquares();
  for (const auto& path : {latin1, utf8}) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()),
               static_cast<std::streamsize>(picture.size()));
  }
  const auto r = hosttest::runPixwright({"info", "--json", latin1, utf8});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"file\": \"" + wpgtest::tempDir() + "/caf\\u00e9.wpg\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"file\": \"" + utf8 + "\""), std::string::npos) << r.out;
  const auto parsed = hosttest::runProgram(
      {"python3", "-c", "import json, sys; print(len(json.loads(sys.stdin.buffer.read())))"},
      &r.out);
  if (parsed.exitCode != hosttest::kNotFound) {
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
    EXPECT_EQ(parsed.out, "2\n");
  }
}

}  // namespace
