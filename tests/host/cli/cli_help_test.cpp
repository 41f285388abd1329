// SPDX-License-Identifier: MIT
// Every command explains itself: its own --help with examples, and every
// option it takes in the man page and in the bash completion.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

using hosttest::runPixwright;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The commands pixwright --help lists.
std::vector<std::string> commands() {
  const auto r = runPixwright({"--help"});
  std::vector<std::string> out;
  const std::regex line("\n  ([a-z]+) ");
  const std::string section = r.out.substr(r.out.find("Commands:"));
  const std::string listing = section.substr(0, section.find("\n\n"));
  for (std::sregex_iterator it(listing.begin(), listing.end(), line), end; it != end; ++it) {
    out.push_back((*it)[1]);
  }
  return out;
}

// The long options in the Options section of a command's --help.
std::set<std::string> optionsOf(const std::string& help) {
  std::set<std::string> out;
  const std::string section = help.substr(help.find("Options:"));
  const std::string listing = section.substr(0, section.find("\n\n"));
  const std::regex option("\n +(?:-[A-Za-z0-9], )?--([a-z][a-z-]*)");
  for (std::sregex_iterator it(listing.begin(), listing.end(), option), end; it != end; ++it) {
    out.insert((*it)[1]);
  }
  return out;
}

// What bash completes after "pixwright WORDS...", sorted.
std::string complete(const std::vector<std::string>& words) {
  std::string script = "source '" PIXWRIGHT_COMPLETION "'\nCOMP_WORDS=('" PIXWRIGHT_BINARY "'";
  for (const auto& w : words) script += " '" + w + "'";
  script += ")\nCOMP_CWORD=" + std::to_string(words.size()) +
            "\n_pixwright\nprintf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
  const auto r = hosttest::runProgram({"bash", "-c", script});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

TEST(Help, EachCommandHasItsOwnOptionsAndExamples) {
  const auto names = commands();
  ASSERT_GE(names.size(), 6u);
  std::set<std::string> texts;
  for (const auto& name : names) {
    const auto r = runPixwright({name, "--help"});
    EXPECT_EQ(r.exitCode, 0) << name;
    EXPECT_EQ(r.out.rfind("Usage: pixwright " + name + " ", 0), 0u) << r.out;
    EXPECT_TRUE(contains(r.out, "\nExamples:\n  pixwright " + name)) << r.out;
    EXPECT_FALSE(optionsOf(r.out).empty()) << name;
    EXPECT_EQ(runPixwright({"help", name}).out, r.out) << name;
    EXPECT_EQ(runPixwright({name, "-h"}).out, r.out) << name;
    texts.insert(r.out);
  }
  EXPECT_EQ(texts.size(), names.size()) << "two commands print the same help";
  // After "--", --help is a file name like any other.
  const std::string dir = wpgtest::tempDir() + "/help-file";
  const auto made = hosttest::runProgram({"mkdir", "-p", dir});
  ASSERT_EQ(made.exitCode, 0);
  wpgtest::writeTempFile(hosttest::cornerSquares(), "help-file/--help");
  const auto info = hosttest::runProgram(
      {"sh", "-c", "cd '" + dir + "' && '" PIXWRIGHT_BINARY "' info -- --help"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_TRUE(contains(info.out, "--help: WPG 1.0")) << info.out;
}

TEST(Help, EveryOptionIsInTheManPageAndTheCompletion) {
  const std::string man = hosttest::readFile(PIXWRIGHT_MAN_PAGE);
  ASSERT_FALSE(man.empty());
  for (const auto& name : commands()) {
    EXPECT_TRUE(contains(man, ".B " + name + "\n") || contains(man, ".B pixwright " + name))
        << name << " is not in the man page";
    const auto options = optionsOf(runPixwright({name, "--help"}).out);
    const std::string offered = complete({name, "--"});
    for (const auto& option : options) {
      std::string escaped = "\\-\\-";
      for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_TRUE(contains(man, escaped)) << name << " --" << option << " is not in the man page";
      EXPECT_TRUE(contains(offered, "--" + option + "\n"))
          << name << " --" << option << ": " << offered;
    }
  }
}

TEST(Help, CompletionOffersCommandsValuesAndFiles) {
  EXPECT_EQ(complete({"con"}), "convert\n");
  EXPECT_EQ(complete({"convert", "--fl"}), "--flatten\n");
  EXPECT_EQ(complete({"convert", "--flatten", ""}), "number\npath\n");
  EXPECT_EQ(complete({"convert", "-f", "s"}), "svg\n");
  const std::string dir = wpgtest::tempDir() + "/complete";
  ASSERT_EQ(hosttest::runProgram({"mkdir", "-p", dir + "/CLIPART"}).exitCode, 0);
  wpgtest::writeTempFile(hosttest::cornerSquares(), "complete/CAT.WPG");
  EXPECT_EQ(complete({"convert", dir + "/C"}), dir + "/CAT.WPG\n" + dir + "/CLIPART\n");
  EXPECT_EQ(complete({"convert", "-o", dir + "/C"}), dir + "/CLIPART\n");
}

}  // namespace

namespace {

TEST(Help, UsageErrorsNameTheCommandsHelpAndTheNearestCommand) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"conver", "a.wpg"},
       "pixwright: unknown command 'conver' (did you mean 'convert'?)\n"
       "Try 'pixwright --help' for more information.\n"},
      {{"help", "thumb"},
       "pixwright: unknown command 'thumb' (did you mean 'thumbnail'?)\n"
       "Try 'pixwright --help' for more information.\n"},
      {{"frobnicate"},
       "pixwright: unknown command 'frobnicate'\nTry 'pixwright --help' for more information.\n"},
      {{"convert", "--s", "x"},
       "pixwright: convert: option --s is ambiguous: --stretch --shard --skip-existing\n"
       "Try 'pixwright convert --help' for more information.\n"},
      {{"info", "--jsno", "x"},
       "pixwright: info: unknown option --jsno (did you mean --json?)\n"
       "Try 'pixwright info --help' for more information.\n"},
      {{"thumbnail", "-s"},
       "pixwright: thumbnail: option -s needs a value\n"
       "Try 'pixwright thumbnail --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    const auto r = runPixwright(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // Bundled flags and a start of a long option do what the whole would.
  const std::string dir = wpgtest::tempDir() + "/bundled";
  ASSERT_EQ(hosttest::runProgram({"mkdir", "-p", dir + "/in/SUB"}).exitCode, 0);
  wpgtest::writeTempFile(hosttest::cornerSquares(), "bundled/in/SUB/CAT.WPG");
  const auto r = runPixwright({"convert", "-rqj2", "--over", "-o", dir + "/out", dir + "/in"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(hosttest::readPng(dir + "/out/SUB/CAT.png").width, 192u);
}

TEST(Help, ExitStatusesAreTheSameInHelpAndTheManPage) {
  const std::string help = runPixwright({"--help"}).out;
  const std::string man = hosttest::readFile(PIXWRIGHT_MAN_PAGE);
  const std::string section = man.substr(man.find(".SH EXIT STATUS"));
  const std::string table = help.substr(help.find("Exit status:\n"));
  const std::regex line("\n +([0-9]+)  ");
  std::vector<std::string> helpCodes, manCodes;
  for (std::sregex_iterator it(table.begin(), table.end(), line), end; it != end; ++it) {
    helpCodes.push_back((*it)[1]);
  }
  const std::regex entry("\n\\.TP\n\\.B ([0-9]+)\n");
  const std::string manTable = section.substr(0, section.find("\n.SH ", 1));
  for (std::sregex_iterator it(manTable.begin(), manTable.end(), entry), end; it != end; ++it) {
    manCodes.push_back((*it)[1]);
  }
  EXPECT_GE(helpCodes.size(), 12u);
  EXPECT_EQ(helpCodes, manCodes);
  // Every command's own help lists them too.
  EXPECT_TRUE(contains(runPixwright({"convert", "--help"}).out, "    8  over a limit"));
}

}  // namespace
