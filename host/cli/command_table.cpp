// SPDX-License-Identifier: MIT
// The list of commands, and parsing a command's arguments before it runs.
#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/lib/outcome.h"

namespace host::cli {

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all = {&infoCommand(),      &convertCommand(),
                                                  &galleryCommand(),   &checkCommand(),
                                                  &thumbnailCommand(), &dumpCommand()};
  return all;
}

const Command* findCommand(const std::string& name) {
  for (const Command* command : commands()) {
    if (command->name == name) return command;
  }
  return nullptr;
}

int runCommand(const Command& command, const std::vector<std::string>& argv) {
  std::vector<OptionSpec> options = command.options;
  options.push_back(kHelpOption);
  Arguments args;
  std::string error;
  // Parsing first means a file called --help after "--" is a file.
  if (!args.parse(argv, options, error)) return usageError(command.name, error);
  if (args.has("help")) {
    printCommandHelp(command);
    return kExitOk;
  }
  return command.run(args);
}

}  // namespace host::cli
