// SPDX-License-Identifier: MIT
// What convert -o and gallery share: the batch options, turning operands
// into planned outputs (walking folders, recognising pictures by content,
// naming outputs), and running one job per file in workers with the batch
// progress bar and a summary.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/cli/arguments.h"
#include "host/cli/input_tree.h"
#include "host/cli/output_plan.h"
#include "host/lib/filter_host.h"
#include "host/lib/output_file.h"

namespace host::cli {

// -r and --ext: how folder inputs are walked.
std::vector<OptionSpec> walkOptions();
// Reads them; false after a usage message.
bool parseWalkOptions(const Arguments& args, const std::string& command, WalkOptions& walk);

// -o, the walk options, --flatten, --overwrite, --skip-existing, --newer,
// -j, -q, -v.
std::vector<OptionSpec> batchOptions();

struct BatchSettings {
  WalkOptions walk;
  PlanOptions plan;  // extension left to the command
  int jobs = 1;
  bool quiet = false;
  bool verbose = false;
};

// Reads the batch options; false after a usage message. Creates no folder.
bool parseBatchSettings(const Arguments& args, const std::string& command, BatchSettings& settings);

// The number of cores this process may run on.
int availableCores();

struct BatchEntry {
  InputFile input;
  PlannedOutput output;
};

// Expands operands and plans their outputs. Files found in folders that
// are not WPG pictures by content are left out (counted in skippedNotWpg);
// folders that cannot be read are reported and raise worst.
std::vector<BatchEntry> prepareBatch(FilterHost& host, const std::vector<std::string>& operands,
                                     const BatchSettings& settings, std::size_t& skippedNotWpg,
                                     int& worst);

// What every output of the batch is written with: none may replace any of
// the inputs, and one that appeared since the plan is kept unless the
// settings allow replacing.
OutputOptions batchOutputOptions(const std::vector<BatchEntry>& entries, const BatchSettings& settings);

// Creates folder and its parents; false after a message.
bool makeFolders(const std::string& folder);

struct JobResult {
  int exitCode = 0;
  int signal = 0;
  std::string errors;  // what the job wrote on standard error
};

// Runs job (in a worker; its answer is an exit code) for every entry whose
// plan says Write, with the bar on a terminal, reporting planned skips and
// failures; done (when given) hears every entry's result in this process.
// Prints the summary unless quiet; returns the worst exit code.
int runBatch(const std::vector<BatchEntry>& entries, const BatchSettings& settings,
             std::size_t skippedNotWpg, const std::function<int(std::size_t)>& job,
             const std::function<void(std::size_t, const JobResult&)>& done = {});

}  // namespace host::cli
