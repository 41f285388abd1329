// SPDX-License-Identifier: MIT
#include "host/cli/batch.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/cli/batch_progress.h"
#include "host/cli/batch_report.h"
#include "host/cli/common.h"
#include "host/cli/exit_status.h"
#include "host/cli/progress_bar.h"
#include "host/cli/worker_pool.h"
#include "host/lib/outcome.h"
#include "host/limits.h"

namespace host::cli {
namespace {

// The summary's word for a file that failed with code.
std::string failureReason(const JobResult& result) {
  if (result.signal != 0) return "crashed";
  return exitWord(result.exitCode);
}

// The message of a failed job without the "pixwright: <file>: " it starts with.
std::string messageOf(const std::string& errors, const std::string& file) {
  std::string text = errors;
  const std::string lead = std::string(kProgramName) + ": " + file + ": ";
  if (text.rfind(lead, 0) == 0) text.erase(0, lead.size());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string readText(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return "";
  std::string text;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace

std::vector<OptionSpec> walkOptions() {
  return {
      {"recursive", 'r', false, "", "take the subfolders of folder inputs too"},
      {"ext", 0, true, "LIST",
       "in folders, take names ending so, any case (default wpg; * for all)"},
      {"files-from", 0, true, "FILE",
       "also take the inputs named in FILE, one a line (- reads standard input)"},
      {"null", '0', false, "", "names in the --files-from list end in NUL bytes (find -print0)"},
      {"shard", 0, true, "I/N", "take every N-th input of the sorted list, from the I-th"},
  };
}

bool parseWalkOptions(const Arguments& args, const std::string& command,
                      InputSelection& selection) {
  WalkOptions& walk = selection.walk;
  walk.recursive = args.has("recursive");
  if (const auto text = args.value("ext")) {
    const auto extensions = parseExtensions(*text);
    if (!extensions) {
      usageError(command,
                 "--ext takes extensions separated by commas (wpg,wp) or *, not '" + *text + "'");
      return false;
    }
    walk.extensions = *extensions;
  }
  selection.fileList = args.value("files-from").value_or("");
  selection.nul = args.has("null");
  if (selection.nul && selection.fileList.empty()) {
    usageError(command, "-0 says how --files-from separates names; give --files-from FILE");
    return false;
  }
  if (const auto text = args.value("shard")) {
    const auto shard = parseShard(*text);
    if (!shard) {
      usageError(command, "--shard takes I/N with 1 <= I <= N (1/4 is the first of four), not '" +
                              *text + "'");
      return false;
    }
    selection.shardIndex = shard->first;
    selection.shardCount = shard->second;
  }
  return true;
}

std::vector<InputFile> selectInputs(const std::vector<std::string>& operands,
                                    const InputSelection& selection, int& worst) {
  std::vector<std::string> names = operands;
  if (!selection.fileList.empty()) {
    std::string error;
    if (!readFileList(selection.fileList, selection.nul, names, error)) {
      printError(error);
      worst = std::max(worst, kExitUnreadable);
      return {};
    }
  }
  std::vector<WalkProblem> problems;
  std::vector<InputFile> inputs = collectInputs(names, selection.walk, problems);
  for (const auto& problem : problems) {
    printError(problem.path + ": " + problem.message);
    worst = std::max(worst, kExitUnreadable);
  }
  if (selection.shardCount > 0) keepShard(inputs, selection.shardIndex, selection.shardCount);
  return inputs;
}

std::vector<OptionSpec> batchOptions() {
  std::vector<OptionSpec> options = {
      {"output", 'o', true, "DIR", "write into DIR (created if missing), mirroring folder inputs"}};
  for (auto& o : walkOptions()) options.push_back(o);
  for (auto& o : std::vector<OptionSpec>{
           {"base", 0, true, "DIR",
            "outputs mirror the inputs' paths below DIR, however they were named"},
           {"flatten", 0, true, "RULE",
            "all outputs in DIR itself, named apart by RULE: path or number"},
           {"overwrite", 0, false, "", "replace outputs that exist (else each is an error)"},
           {"skip-existing", 0, false, "", "keep outputs that exist, so a re-run resumes"},
           {"newer", 0, false, "", "replace an existing output only when its input is newer"},
           {"report", 0, true, "FILE",
            "a JSON line for each input as it ends, and a summary (- for standard output)"},
           {"jobs", 'j', true, "N",
            "convert N files at a time (default: one per core the process may use)"},
           {"quiet", 'q', false, "", "no progress bar and no summary, only errors"},
           {"verbose", 'v', false, "", "a line for every file converted or skipped"},
       }) {
    options.push_back(o);
  }
  return options;
}

int cgroupCpuLimit(const std::string& root, const std::string& procSelfCgroup) {
  // Version 2 has the one line "0::/path".
  std::string path;
  for (std::size_t at = 0; at < procSelfCgroup.size();) {
    const auto end = std::min(procSelfCgroup.find('\n', at), procSelfCgroup.size());
    const std::string line = procSelfCgroup.substr(at, end - at);
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
    at = end + 1;
  }
  if (path.empty() || path[0] != '/') return 0;
  int limit = 0;
  // A quota set on any folder above holds for everything below it.
  for (;;) {
    const std::string text = readText(root + (path == "/" ? "" : path) + "/cpu.max");
    long long quota = 0, period = 0;
    if (std::sscanf(text.c_str(), "%lld %lld", &quota, &period) == 2 && quota > 0 && period > 0) {
      const long long cpus = (quota + period - 1) / period;
      const int whole = static_cast<int>(std::min<long long>(cpus, kMaxJobs));
      if (limit == 0 || whole < limit) limit = whole;
    }
    if (path == "/") break;
    const auto slash = path.rfind('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return limit;
}

int availableCores() {
  int cores = 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    cores = std::max(1, CPU_COUNT(&set));
  } else if (const long online = ::sysconf(_SC_NPROCESSORS_ONLN); online > 0) {
    cores = static_cast<int>(online);
  }
  // A container or a scheduler's slice may get less time than its cores.
  const int quota = cgroupCpuLimit("/sys/fs/cgroup", readText("/proc/self/cgroup"));
  return quota > 0 ? std::min(cores, quota) : cores;
}

bool parseBatchSettings(const Arguments& args, const std::string& command,
                        BatchSettings& settings) {
  if (!parseWalkOptions(args, command, settings.inputs)) return false;
  settings.base = args.value("base").value_or("");
  settings.report = args.value("report").value_or("");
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
  for (const auto& [name, policy] :
       {std::pair{"overwrite", Existing::Overwrite}, std::pair{"skip-existing", Existing::Skip},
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
  if (settings.verbose && settings.report == "-") {
    usageError(command, "--report - and --verbose would both write to standard output");
    return false;
  }
  return true;
}

std::vector<BatchEntry> prepareBatch(FilterHost& host, const std::vector<std::string>& operands,
                                     const BatchSettings& settings, int& worst) {
  std::vector<InputFile> found = selectInputs(operands, settings.inputs, worst);
  std::vector<BatchEntry> entries;
  std::vector<bool> outside(found.size(), false);
  if (!settings.base.empty()) {
    for (const std::size_t i : placeBelowBase(found, settings.base)) outside[i] = true;
  }
  // Files found in folders are pictures by their content, not their name.
  std::vector<InputFile> inputs;
  for (std::size_t i = 0; i < found.size(); ++i) {
    auto& input = found[i];
    using Action = PlannedOutput::Action;
    if (!input.brokenLink.empty()) {
      entries.push_back(
          {input, {"", Action::Skip, "skipped: " + input.brokenLink, "broken link"}, false});
    } else if (outside[i]) {
      entries.push_back(
          {input,
           {"", Action::Fail, "is not below the --base folder " + settings.base, "outside base"},
           true});
    } else if (input.found && isNotWpg(host.check(input.path))) {
      entries.push_back({input, {"", Action::Skip, "is not a WPG picture", "not WPG"}, false});
    } else {
      inputs.push_back(std::move(input));
    }
  }
  const auto plan = planOutputs(inputs, settings.plan);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    entries.push_back({std::move(inputs[i]), plan[i]});
  return entries;
}

OutputOptions batchOutputOptions(const std::vector<BatchEntry>& entries,
                                 const BatchSettings& settings) {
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

bool makeFolders(const std::string& folder) { return makeOutputFolders(folder) == kExitOk; }

int makeOutputFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec) return kExitOk;
  printError("cannot create the folder " + folder + ": " + ec.message());
  return ec.value() == ENOSPC || ec.value() == EDQUOT ? kExitDiskFull : kExitFailed;
}

int runBatch(const std::vector<BatchEntry>& entries, const BatchSettings& settings,
             const std::function<int(std::size_t)>& job,
             const std::function<void(std::size_t, const JobResult&)>& done) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  ReportFile report;
  if (!settings.report.empty() && settings.report != "-") {
    // Like every output, the report never takes an input's place.
    if (const auto id = FileIdentity::ofPath(settings.report)) {
      for (const auto& entry : entries) {
        if (FileIdentity::ofPath(entry.input.path) == id) {
          printError("cannot write the report " + settings.report + ": it is also an input");
          return kExitExists;
        }
      }
    }
  }
  if (!settings.report.empty() && !report.open(settings.report)) return kExitFailed;
  ReportSummary summary;
  const auto record = [&](const BatchEntry& entry, const std::string& status,
                          const std::string& reason, int code, double seconds,
                          const std::string& message) {
    if (status == "converted") ++summary.converted;
    if (status == "skipped") {
      ++summary.skipped;
      ++summary.skippedBy[reason];
    }
    if (status == "failed") {
      ++summary.failed;
      ++summary.failedBy[reason];
    }
    if (!report.isOpen()) return;
    ReportEntry line{entry.input.path, std::nullopt, status, reason, code, seconds, message};
    if (!entry.output.path.empty()) line.output = entry.output.path;
    report.write(reportLine(line));
  };

  int worst = kExitOk;
  BatchProgress progress(entries.size(), !settings.quiet && ProgressBar::terminalAttached());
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
      // A broken link is news even when nothing else is shown.
      if (!entry.input.brokenLink.empty() && !settings.quiet) {
        progress.print(std::string(kProgramName) + ": " + entry.input.path + ": " +
                       entry.output.reason);
      } else if (settings.verbose) {
        progress.print("skipped " + entry.input.path + ": " + entry.output.reason, stdout);
      }
      progress.skipped(entry.output.tally);
      record(entry, "skipped", entry.output.tally, kExitOk, 0, entry.output.reason);
    } else {
      result.exitCode = entry.output.tally == "outside base" ? kExitFailed : kExitExists;
      result.errors =
          std::string(kProgramName) + ": " + entry.input.path + ": " + entry.output.reason + "\n";
      progress.print(result.errors);
      progress.failed(entry.output.tally);
      worst = std::max(worst, result.exitCode);
      record(entry, "failed", entry.output.tally, result.exitCode, 0, entry.output.reason);
    }
    if (done) done(i, result);
  }
  watchInterrupts();
  bool diskFull = false;
  std::size_t finished = 0;
  std::vector<Clock::time_point> began(entries.size());
  const int ran = runInWorkers(
      work.size(), settings.jobs, [&](std::size_t k) { return job(work[k]); },
      [&] { return interrupted() || diskFull; },
      [&](std::size_t k) {
        began[work[k]] = Clock::now();
        progress.started(entries[work[k]].input.path);
      },
      [&](std::size_t k, const WorkerResult& worker) {
        const std::size_t i = work[k];
        ++finished;
        const JobResult result{worker.exitCode, worker.signal, worker.errors};
        const double seconds = std::chrono::duration<double>(Clock::now() - began[i]).count();
        // Counted first, so the bar redrawn under the messages is up to date.
        const bool converted = result.exitCode == kExitOk && result.signal == 0;
        const std::string reason = converted ? "" : failureReason(result);
        if (converted)
          progress.converted();
        else
          progress.failed(reason);
        // One full disk is told once: every file still running fails the same way.
        const bool repeated = diskFull && result.exitCode == kExitDiskFull;
        if (!result.errors.empty() && !repeated) progress.print(result.errors);
        if (result.signal != 0) {
          progress.print(std::string(kProgramName) + ": " + entries[i].input.path + ": " +
                         describeSignal(result.signal));
        }
        if (result.exitCode == kExitDiskFull) diskFull = true;
        if (converted && settings.verbose) {
          progress.print(entries[i].input.path + " -> " + entries[i].output.path, stdout);
        }
        record(entries[i], converted ? "converted" : "failed", reason, result.exitCode, seconds,
               result.signal != 0 ? describeSignal(result.signal)
                                  : messageOf(result.errors, entries[i].input.path));
        if (done) done(i, result);
      });
  worst = std::max(worst, ran);
  summary.notTried = work.size() - finished;
  if (interrupted()) {
    worst = std::max(worst, interruptStatus());
    summary.stoppedBy = exitWord(interruptStatus());
  } else if (diskFull) {
    summary.stoppedBy = "disk-full";
    printError("the disk is full: the batch stopped" +
               (summary.notTried > 0
                    ? " with " + std::to_string(summary.notTried) + " files not tried"
                    : std::string()));
  }
  if (!settings.quiet) {
    // The batch's result, on standard error with the other messages, so
    // standard output carries only what -v and --report - ask for.
    std::string stopped;
    if (interrupted()) stopped = interruptSignal() == SIGTERM ? ", terminated" : ", interrupted";
    if (diskFull && !interrupted()) stopped = ", stopped: disk full";
    if (summary.notTried > 0) stopped += " (" + std::to_string(summary.notTried) + " not tried)";
    progress.print(std::string(kProgramName) + ": " + progress.summary() + stopped);
  }
  summary.exitCode = worst;
  summary.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (report.isOpen()) {
    report.write(summaryLine(summary));
    if (!report.close()) worst = std::max(worst, kExitFailed);
  }
  return worst;
}

}  // namespace host::cli
