// SPDX-License-Identifier: MIT
// The subcommands of pixwright: what each is called, its options with their
// help, its examples, and the function that runs it on parsed arguments.
#pragma once

#include <string>
#include <vector>

#include "host/cli/arguments.h"

namespace host::cli {

struct Command {
  std::string name;
  std::vector<std::string> usages;  // after "pixwright NAME "
  std::string summary;
  std::vector<OptionSpec> options;  // --help is added to every command
  std::vector<std::string> examples;
  int (*run)(const Arguments& args) = nullptr;
};

const Command& infoCommand();
const Command& convertCommand();
const Command& checkCommand();
const Command& thumbnailCommand();
const Command& dumpCommand();
const Command& galleryCommand();

// Every command, in the order --help lists them.
const std::vector<const Command*>& commands();
const Command* findCommand(const std::string& name);

// The option every command takes.
extern const OptionSpec kHelpOption;

// Parses args for command and runs it (or prints its help).
int runCommand(const Command& command, const std::vector<std::string>& args);

void printHelp();
void printCommandHelp(const Command& command);
void printVersion();

}  // namespace host::cli
