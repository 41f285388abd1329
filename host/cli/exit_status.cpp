// SPDX-License-Identifier: MIT
#include "host/cli/exit_status.h"

#include <csignal>

#include "host/cli/progress_bar.h"

namespace host::cli {

const std::vector<ExitStatus>& exitStatuses() {
  static const std::vector<ExitStatus> table = {
      {kExitOk, "converted", "success"},
      {kExitUsage, "usage", "usage error"},
      {kExitUnreadable, "unreadable", "an input cannot be read (missing, no permission, a folder)"},
      {kExitDamaged, "damaged", "a damaged WPG picture"},
      {kExitUnsupported, "unsupported",
       "a WPG kind the filter does not read (encrypted, not version 1 or 2)"},
      {kExitFailed, "not written",
       "the output cannot be written, no filter module, or a worker crashed"},
      {kExitNotWpg, "not WPG", "not a WPG picture"},
      {kExitExists, "exist", "the output exists, clashes with another or is an input"},
      {kExitLimit, "limit", "over a limit: --max-pixels, --max-work or --timeout"},
      {kExitDiskFull, "disk full", "no space left on the output's disk; a batch stops"},
      {kExitCancelled, "interrupted", "interrupted by Ctrl-C (SIGINT)"},
      {kExitTerminated, "terminated", "ended by SIGTERM"},
  };
  return table;
}

std::string exitWord(int code) {
  for (const auto& status : exitStatuses()) {
    if (status.code == code) return status.word;
  }
  return "failed";
}

int exitStatusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::NotWpg: return kExitNotWpg;
    case Outcome::Cancelled: return interruptStatus();
    default: return exitCodeOf(outcome);
  }
}

bool isNotWpg(const Report& report) { return report.outcome == Outcome::NotWpg || report.notWpg; }

int exitStatusOf(const Report& report) {
  return isNotWpg(report) ? kExitNotWpg : exitStatusOf(report.outcome);
}

int openFailureStatus(FilterHost& host, const Source& source, const Report& report) {
  if (report.outcome == Outcome::Damaged && !report.notWpg && !source.inMemory &&
      !source.isStandardInput && isNotWpg(host.checkSource(source))) {
    return kExitNotWpg;
  }
  return exitStatusOf(report);
}

int exitStatusOf(const OutputFile& output) {
  switch (output.failure()) {
    case OutputFailure::Exists:
    case OutputFailure::SameAsInput: return kExitExists;
    case OutputFailure::NoSpace: return kExitDiskFull;
    default: return kExitFailed;
  }
}

int exitStatusOf(RenderStop stop, const OutputFile& output) {
  switch (stop) {
    case RenderStop::Pixels:
    case RenderStop::Side:
    case RenderStop::Work:
    case RenderStop::Time: return kExitLimit;
    case RenderStop::Cancelled: return interruptStatus();
    case RenderStop::None: break;
  }
  return interrupted() ? interruptStatus() : exitStatusOf(output);
}

int interruptStatus() { return interruptSignal() == SIGTERM ? kExitTerminated : kExitCancelled; }

Outcome worseOutcome(Outcome a, Outcome b) { return exitStatusOf(b) > exitStatusOf(a) ? b : a; }

}  // namespace host::cli
