// pixwright: converts and inspects WPG pictures through the owpg filter.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/lib/outcome.h"

namespace {

int run(int argc, char** argv) {
  using namespace host::cli;
  if (argc < 2) {
    printHelp();
    return host::kExitUsage;
  }
  const std::string command = argv[1];
  const Args args(argv + 2, argv + argc);
  if (command == "-h" || command == "--help" || command == "help") {
    printHelp();
    return host::kExitOk;
  }
  if (command == "-V" || command == "--version") {
    printVersion();
    return host::kExitOk;
  }
  for (const auto& arg : args) {
    // After "--" even "-h" is a file name.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      printHelp();
      return host::kExitOk;
    }
  }
  if (command == "info") return runInfo(args);
  if (command == "convert") return runConvert(args);
  if (command == "check") return runCheck(args);
  if (command == "thumbnail") return runThumbnail(args);
  if (command == "dump") return runDump(args);
  return usageError("", "unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  // Output that never arrived is a failure, whatever the command answered.
  return host::cli::finishStandardStreams(run(argc, argv));
}
