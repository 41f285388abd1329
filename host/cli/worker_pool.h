// SPDX-License-Identifier: MIT
// Runs one job per item in worker processes, at most jobs at a time. The
// workers are forked once and each takes item after item from the parent,
// so a batch pays for a fork per worker, not per file. A file that crashes
// the filter or a decoder, or is killed, takes only its own worker with it:
// its item is counted failed, a new worker takes the next items, and the
// parent learns which item died of which signal. Workers end with their
// parent. The filter also sets process-wide state while it reads text, so
// loads cannot share a process between threads; a forked worker inherits
// the loaded filter and costs little more than a thread would.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace host::cli {

// How one worker ended.
struct WorkerResult {
  int exitCode = 0;    // job's answer, or kExitFailed when killed
  int signal = 0;      // the signal that ended the worker, 0 if none
  std::string errors;  // what the worker wrote on standard error
};

// Calls job(i) for every i below count in child processes (jobs <= 1 means
// one at a time); job's answer is the item's exit code. Stops starting new
// items once stop() says so. started(i) runs in this process as a worker
// takes item i, done(i, result) as the item ends; without done, the worker's
// messages go to standard error as they are, and a killed worker is
// reported by its signal alone. Returns the highest exit code seen.
int runInWorkers(std::size_t count, int jobs, const std::function<int(std::size_t)>& job,
                 const std::function<bool()>& stop,
                 const std::function<void(std::size_t)>& started = {},
                 const std::function<void(std::size_t, const WorkerResult&)>& done = {});

// "killed by signal 11 (Segmentation fault)", for a message about the item.
std::string describeSignal(int signal);

}  // namespace host::cli
