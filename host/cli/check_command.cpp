// SPDX-License-Identifier: MIT
// pixwright check: which files carry a WPG signature, through the format
// test the filter registered.
#include <cstdio>

#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/exit_status.h"
#include "host/lib/outcome.h"

namespace host::cli {

namespace {

int runCheck(const Arguments& args) {
  if (args.operands().empty()) return usageError("check", "no file given");
  auto host = openHost(args);
  if (!host) return kExitFailed;
  Outcome worst = Outcome::Ok;
  for (const auto& operand : args.operands()) {
    if (operand == "-") return usageError("check", "reads files, not standard input");
    const Report report = host->check(operand);
    worst = worseOutcome(worst, report.outcome);
    if (report.ok()) {
      if (args.has("quiet")) {
      } else if (report.majorVersion >= 0) {
        std::printf("%s: WPG picture, version %d.%d\n", operand.c_str(), report.majorVersion,
                    report.minorVersion);
      } else {
        std::printf("%s: WPG picture\n", operand.c_str());
      }
    } else if (isNotWpg(report)) {
      if (!args.has("quiet")) std::printf("%s: not a WPG picture\n", operand.c_str());
    } else {
      printFailure(operand, report);
    }
  }
  return exitStatusOf(worst);
}

}  // namespace

const Command& checkCommand() {
  static const Command command{
      "check",
      {"[OPTION]... FILE..."},
      "Tell which files are WPG pictures, by their content.",
      {{"quiet", 'q', false, "", "print nothing; the exit status tells"}, kFilterOption},
      {"pixwright check drawing.wpg notes.txt", "pixwright check -q drawing.wpg && echo WPG"},
      runCheck};
  return command;
}

}  // namespace host::cli
