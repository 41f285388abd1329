// SPDX-License-Identifier: MIT
// pixwright's exit statuses: one for each cause a script or a scheduler
// acts on differently (retry, skip, raise a limit, free space), with the
// word a report and a summary give it. --help and the man page list them
// from this table.
#pragma once

#include <string>
#include <vector>

#include "host/lib/filter_host.h"
#include "host/lib/outcome.h"
#include "host/lib/output_file.h"
#include "host/lib/render_limits.h"

namespace host::cli {

inline constexpr int kExitNotWpg = 6;        // no WPG picture at all
inline constexpr int kExitExists = 7;        // the output exists, clashes or is an input
inline constexpr int kExitLimit = 8;         // over the pixel, work or time limit
inline constexpr int kExitDiskFull = 9;      // no space left (or over the quota)
inline constexpr int kExitTerminated = 143;  // SIGTERM, as shells report it

struct ExitStatus {
  int code;
  const char* word;  // a report's reason and the summary's word: "damaged"
  const char* meaning;
};

// Every status, in increasing order.
const std::vector<ExitStatus>& exitStatuses();
// The word of code ("failed" for one not in the table).
std::string exitWord(int code);

// pixwright's status for an outcome of the host library.
int exitStatusOf(Outcome outcome);
// The same for a report, which may tell bytes of no WPG picture from a
// damaged one.
int exitStatusOf(const Report& report);
// True when report says the input holds no WPG picture at all.
bool isNotWpg(const Report& report);
// The status of a failed open of source: as the report's, but a file that
// is damage to the load and no picture to the format test (a document of
// the family, by its file type) is no WPG picture, as check says.
int openFailureStatus(FilterHost& host, const Source& source, const Report& report);
// The status of an output that could not be opened or committed.
int exitStatusOf(const OutputFile& output);
// The status of a failed render: the limit that stopped it, else the
// output's failure.
int exitStatusOf(RenderStop stop, const OutputFile& output);
// The status of an interrupt: 130 after SIGINT, 143 after SIGTERM.
int interruptStatus();
// The worse of two outcomes, by pixwright's statuses.
Outcome worseOutcome(Outcome a, Outcome b);

}  // namespace host::cli
