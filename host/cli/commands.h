// The subcommands of pixwright; each takes the arguments after its name and
// returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace host::cli {

using Args = std::vector<std::string>;

int runInfo(const Args& args);
int runConvert(const Args& args);
int runCheck(const Args& args);
int runThumbnail(const Args& args);
int runDump(const Args& args);

void printHelp();
void printVersion();

}  // namespace host::cli
