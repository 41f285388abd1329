// SPDX-License-Identifier: MIT
// pixwright: converts and inspects WPG pictures through the owpg filter.
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/lib/outcome.h"

namespace {

int unknownCommand(const std::string& name) {
  using namespace host::cli;
  std::vector<std::string> names;
  for (const Command* command : commands()) names.push_back(command->name);
  const std::string near = nearestName(name, names);
  return usageError("", "unknown command '" + name + "'" +
                            (near.empty() ? "" : " (did you mean '" + near + "'?)"));
}

int run(int argc, char** argv) {
  using namespace host::cli;
  if (argc < 2) {
    printHelp();
    return host::kExitUsage;
  }
  const std::string name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (name == "-h" || name == "--help") {
    printHelp();
    return host::kExitOk;
  }
  if (name == "help") {
    // "pixwright help convert" is "pixwright convert --help".
    if (args.empty()) {
      printHelp();
      return host::kExitOk;
    }
    const Command* command = findCommand(args[0]);
    if (command == nullptr) return unknownCommand(args[0]);
    printCommandHelp(*command);
    return host::kExitOk;
  }
  if (name == "-V" || name == "--version") {
    printVersion();
    return host::kExitOk;
  }
  const Command* command = findCommand(name);
  if (command == nullptr) return unknownCommand(name);
  // The command's parser sees --help, so after "--" it is a file name.
  return runCommand(*command, args);
}

}  // namespace

int main(int argc, char** argv) {
  // Output that never arrived is a failure, whatever the command answered.
  return host::cli::finishStandardStreams(run(argc, argv));
}
