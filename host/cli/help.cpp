// SPDX-License-Identifier: MIT
// pixwright --help, COMMAND --help and --version, all written from the
// command table so the text cannot drift from what the parser accepts.
#include <cstdio>

#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/exit_status.h"

namespace host::cli {
namespace {

constexpr std::size_t kOptionColumn = 26;

// "  -o, --output DIR" padded to the help column (or on a line of its own
// when longer).
void printOption(const OptionSpec& option) {
  std::string left = option.alias != 0 ? std::string("  -") + option.alias + ", " : "      ";
  left += "--" + option.name;
  if (option.takesValue) left += " " + (option.valueName.empty() ? "VALUE" : option.valueName);
  if (left.size() + 2 > kOptionColumn) {
    std::printf("%s\n%*s%s\n", left.c_str(), static_cast<int>(kOptionColumn), "",
                option.help.c_str());
  } else {
    std::printf("%-*s%s\n", static_cast<int>(kOptionColumn), left.c_str(), option.help.c_str());
  }
}

void printExitStatus() {
  std::fputs("Exit status:\n", stdout);
  for (const auto& status : exitStatuses()) std::printf("  %3d  %s\n", status.code, status.meaning);
  std::fputs(
      "With many files, every file is tried (a full disk stops a batch) and the\n"
      "highest status is returned; --report gives each file's.\n",
      stdout);
}

}  // namespace

const OptionSpec kHelpOption{"help", 'h', false, "", "this text"};

void printHelp() {
  std::printf("Usage: %s COMMAND [OPTION]... FILE...\n", kProgramName);
  std::fputs(
      "Convert and inspect WordPerfect Graphics (WPG) pictures, versions 1 and 2.\n\n"
      "Commands:\n",
      stdout);
  for (const Command* command : commands()) {
    std::printf("  %-12s%s\n", command->name.c_str(), command->summary.c_str());
  }
  std::printf(
      "\n'%s COMMAND --help' lists the options of a command, with examples.\n"
      "  -h, --help              this text\n"
      "  -V, --version           the version\n\n"
      "Examples:\n",
      kProgramName);
  for (const Command* command : commands()) {
    if (!command->examples.empty()) std::printf("  %s\n", command->examples.front().c_str());
  }
  std::fputs("\n", stdout);
  printExitStatus();
  std::fputs(
      "\nThe filter module owpg.so is looked for in PIXWRIGHT_FILTER_PATH, beside\n"
      "the pixwright binary, then in the install folder (lib/pixwright/filters).\n"
      "'man pixwright' has the details.\n",
      stdout);
}

void printCommandHelp(const Command& command) {
  const char* lead = "Usage:";
  for (const auto& usage : command.usages) {
    std::printf("%-6s %s %s %s\n", lead, kProgramName, command.name.c_str(), usage.c_str());
    lead = "";
  }
  std::printf("%s\n\nOptions:\n", command.summary.c_str());
  for (const auto& option : command.options) printOption(option);
  printOption(kHelpOption);
  if (!command.examples.empty()) {
    std::fputs("\nExamples:\n", stdout);
    for (const auto& example : command.examples) std::printf("  %s\n", example.c_str());
  }
  std::fputs("\n", stdout);
  printExitStatus();
}

void printVersion() { std::printf("%s %s\n", kProgramName, OWPG_VERSION); }

}  // namespace host::cli
