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

// -r and --ext: how folder inputs are walked; --files-from, -0 and
// --shard: which files are taken.
std::vector<OptionSpec> walkOptions();

struct InputSelection {
  WalkOptions walk;
  std::string fileList;  // --files-from: "" none, "-" standard input
  bool nul = false;      // -0: the list's names end in NUL bytes
  long shardIndex = 0;   // --shard I/N; 0 takes every file
  long shardCount = 0;
};

// Reads them; false after a usage message.
bool parseWalkOptions(const Arguments& args, const std::string& command, InputSelection& selection);

// The operands and the listed names, expanded (folders walked) and the
// shard taken. Folders that cannot be listed and a list that cannot be
// read are reported and raise worst to kExitUnreadable.
std::vector<InputFile> selectInputs(const std::vector<std::string>& operands,
                                    const InputSelection& selection, int& worst);

// -o, the walk options, --base, --flatten, --overwrite, --skip-existing,
// --newer, --report, -j, -q, -v.
std::vector<OptionSpec> batchOptions();

struct BatchSettings {
  InputSelection inputs;
  std::string base;    // --base: outputs mirror the inputs' paths below it
  std::string report;  // --report: "" none, "-" standard output
  PlanOptions plan;    // extension left to the command
  int jobs = 1;
  bool quiet = false;
  bool verbose = false;
};

// Reads the batch options; false after a usage message. Creates no folder.
bool parseBatchSettings(const Arguments& args, const std::string& command, BatchSettings& settings);

// The number of cores this process may use: its affinity mask, and at most
// the CPU quota of its control group (cpu.max) when one is set.
int availableCores();
// The quota of the cgroup (version 2) at cgroupPath below root, or of a
// folder above it, in whole CPUs rounded up; 0 when none is set. procSelfCgroup
// is the text of /proc/self/cgroup.
int cgroupCpuLimit(const std::string& root, const std::string& procSelfCgroup);

struct BatchEntry {
  InputFile input;
  PlannedOutput output;
  // False for a file found in a folder that is no WPG picture, or a broken
  // link: skipped and counted, and shown nowhere else.
  bool picture = true;
};

// Expands operands and plans their outputs. Files found in folders that
// are not WPG pictures by content and broken links come back as skipped
// entries; folders that cannot be read are reported and raise worst.
std::vector<BatchEntry> prepareBatch(FilterHost& host, const std::vector<std::string>& operands,
                                     const BatchSettings& settings, int& worst);

// What every output of the batch is written with: none may replace any of
// the inputs, and one that appeared since the plan is kept unless the
// settings allow replacing.
OutputOptions batchOutputOptions(const std::vector<BatchEntry>& entries,
                                 const BatchSettings& settings);

// Creates folder and its parents; false after a message.
bool makeFolders(const std::string& folder);
// The same, for a job: kExitOk, or after a message kExitDiskFull or kExitFailed.
int makeOutputFolders(const std::string& folder);

struct JobResult {
  int exitCode = 0;
  int signal = 0;
  std::string errors;  // what the job wrote on standard error
};

// Runs job (in a worker; its answer is an exit code) for every entry whose
// plan says Write, with the bar on a terminal, reporting planned skips and
// failures; done (when given) hears every entry's result in this process.
// A full disk stops the batch. Prints the summary on standard error unless
// quiet, writes the --report; returns the worst exit code.
int runBatch(const std::vector<BatchEntry>& entries, const BatchSettings& settings,
             const std::function<int(std::size_t)>& job,
             const std::function<void(std::size_t, const JobResult&)>& done = {});

}  // namespace host::cli
