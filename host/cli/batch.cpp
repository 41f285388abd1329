// SPDX-License-Identifier: MIT
#include "host/cli/batch.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/cli/batch_progress.h"
#include "host/cli/common.h"
#include "host/cli/progress_bar.h"
#include "host/cli/worker_pool.h"
#include "host/limits.h"
#include "host/lib/outcome.h"

namespace host::cli {
namespace {

// The summary's word for a file that failed with code.
std::string failureReason(const JobResult& result) {
  if (result.signal != 0) return "crashed";
  switch (result.exitCode) {
    case kExitUnreadable:
      return "unreadable";
    case kExitDamaged:
      return "damaged";
    case kExitUnsupported:
      return "unsupported";
    case kExitCancelled:
      return "interrupted";
    default:
      return "not written";
  }
}

}  // namespace

std::vector<OptionSpec> walkOptions() {
  return {
      {"recursive", 'r', false, "", "take the subfolders of folder inputs too"},
      {"ext", 0, true, "LIST", "in folders, take names ending so, any case (default wpg; * for all)"},
  };
}

bool parseWalkOptions(const Arguments& args, const std::string& command, WalkOptions& walk) {
  walk.recursive = args.has("recursive");
  if (const auto text = args.value("ext")) {
    const auto extensions = parseExtensions(*text);
    if (!extensions) {
      usageError(command, "--ext takes extensions separated by commas (wpg,wp) or *, not '" + *text + "'");
      return false;
    }
    walk.extensions = *extensions;
  }
  return true;
}

std::vector<OptionSpec> batchOptions() {
  std::vector<OptionSpec> options = {
      {"output", 'o', true, "DIR", "write into DIR (created if missing), mirroring folder inputs"}};
  for (auto& o : walkOptions()) options.push_back(o);
  for (auto& o : std::vector<OptionSpec>{
      {"flatten", 0, true, "RULE", "all outputs in DIR itself, named apart by RULE: path or number"},
      {"overwrite", 0, false, "", "replace outputs that exist (else each is an error)"},
      {"skip-existing", 0, false, "", "keep outputs that exist, so a re-run resumes"},
      {"newer", 0, false, "", "replace an existing output only when its input is newer"},
      {"jobs", 'j', true, "N", "convert N files at a time (default: one per core)"},
      {"quiet", 'q', false, "", "no progress bar and no summary, only errors"},
      {"verbose", 'v', false, "", "a line for every file converted or skipped"},
  }) {
    options.push_back(o);
  }
  return options;
}

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

bool parseBatchSettings(const Arguments& args, const std::string& command, BatchSettings& settings) {
  if (!parseWalkOptions(args, command, settings.walk)) return false;
  if (const auto text = args.value("flatten")) {
    const auto flatten = parseFlatten(*text);
    if (!flatten) {
      usageError(command, "--flatten takes path (folders joined into the name) or number, not '" +
                              *text + "'");
      return false;
    }
    settings.plan.flatten = *flatten;
  }
  int policies = 0;
  for (const auto& [name, policy] : {std::pair{"overwrite", Existing::Overwrite},
                                     std::pair{"skip-existing", Existing::Skip},
                                     std::pair{"newer", Existing::Newer}}) {
    if (args.has(name)) {
      settings.plan.existing = policy;
      ++policies;
    }
  }
  if (policies > 1) {
    usageError(command, "give only one of --overwrite, --skip-existing and --newer");
    return false;
  }
  settings.jobs = availableCores();
  if (const auto text = args.value("jobs")) {
    const auto n = parseNumber(*text, 1, kMaxJobs);
    if (!n) {
      usageError(command, "--jobs needs a number from 1 to " + std::to_string(kMaxJobs));
      return false;
    }
    settings.jobs = static_cast<int>(*n);
  }
  settings.quiet = args.has("quiet");
  settings.verbose = args.has("verbose");
  if (settings.quiet && settings.verbose) {
    usageError(command, "--quiet and --verbose contradict each other");
    return false;
  }
  return true;
}

std::vector<BatchEntry> prepareBatch(FilterHost& host, const std::vector<std::string>& operands,
                                     const BatchSettings& settings, std::size_t& skippedNotWpg,
                                     int& worst) {
  std::vector<WalkProblem> problems;
  std::vector<InputFile> found = collectInputs(operands, settings.walk, problems);
  for (const auto& problem : problems) {
    printError(problem.path + ": " + problem.message);
    worst = std::max(worst, kExitUnreadable);
  }
  // Files found in folders are pictures by their content, not their name.
  std::vector<InputFile> inputs;
  for (auto& input : found) {
    if (input.found && host.check(input.path).outcome == Outcome::NotWpg) {
      ++skippedNotWpg;
      continue;
    }
    inputs.push_back(std::move(input));
  }
  const auto plan = planOutputs(inputs, settings.plan);
  std::vector<BatchEntry> entries;
  for (std::size_t i = 0; i < inputs.size(); ++i) entries.push_back({std::move(inputs[i]), plan[i]});
  return entries;
}

OutputOptions batchOutputOptions(const std::vector<BatchEntry>& entries, const BatchSettings& settings) {
  OutputOptions options;
  for (const auto& entry : entries) {
    if (const auto id = FileIdentity::ofPath(entry.input.path)) options.inputs.push_back(*id);
  }
  const Existing existing = settings.plan.existing;
  options.existing = existing == Existing::Overwrite || existing == Existing::Newer
                         ? ExistingOutput::Replace
                         : ExistingOutput::Keep;
  return options;
}

bool makeFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    printError("cannot create the folder " + folder + ": " + ec.message());
    return false;
  }
  return true;
}

int runBatch(const std::vector<BatchEntry>& entries, const BatchSettings& settings,
             std::size_t skippedNotWpg, const std::function<int(std::size_t)>& job,
             const std::function<void(std::size_t, const JobResult&)>& done) {
  int worst = kExitOk;
  BatchProgress progress(entries.size() + skippedNotWpg,
                         !settings.quiet && ProgressBar::terminalAttached());
  for (std::size_t i = 0; i < skippedNotWpg; ++i) progress.skipped("not WPG");
  std::vector<std::size_t> work;  // entries to convert, in order
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    using Action = PlannedOutput::Action;
    if (entry.output.action == Action::Write) {
      work.push_back(i);
      continue;
    }
    JobResult result;
    if (entry.output.action == Action::Skip) {
      if (settings.verbose) progress.print("skipped " + entry.input.path + ": " + entry.output.reason, stdout);
      progress.skipped(entry.output.tally);
    } else {
      result.exitCode = kExitFailed;
      result.errors = std::string(kProgramName) + ": " + entry.input.path + ": " + entry.output.reason + "\n";
      progress.print(result.errors);
      progress.failed(entry.output.tally);
      worst = std::max(worst, kExitFailed);
    }
    if (done) done(i, result);
  }
  watchInterrupts();
  const int ran = runInWorkers(
      work.size(), settings.jobs, [&](std::size_t k) { return job(work[k]); },
      [] { return interrupted(); },
      [&](std::size_t k) { progress.started(entries[work[k]].input.path); },
      [&](std::size_t k, const WorkerResult& worker) {
        const std::size_t i = work[k];
        const JobResult result{worker.exitCode, worker.signal, worker.errors};
        // Counted first, so the bar redrawn under the messages is up to date.
        const bool converted = result.exitCode == kExitOk && result.signal == 0;
        if (converted) progress.converted();
        else progress.failed(failureReason(result));
        if (!result.errors.empty()) progress.print(result.errors);
        if (result.signal != 0) {
          progress.print(std::string(kProgramName) + ": " + entries[i].input.path + ": " +
                         describeSignal(result.signal));
        }
        if (converted && settings.verbose) {
          progress.print(entries[i].input.path + " -> " + entries[i].output.path, stdout);
        }
        if (done) done(i, result);
      });
  worst = std::max(worst, ran);
  if (interrupted()) worst = std::max(worst, kExitCancelled);
  if (!settings.quiet) {
    // The batch's result, on standard output like the rest of what it reports.
    progress.print(std::string(kProgramName) + ": " + progress.summary() +
                       (interrupted() ? ", interrupted" : ""),
                   stdout);
  }
  return worst;
}

}  // namespace host::cli
