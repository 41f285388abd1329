// Runs one job per item in worker processes, at most jobs at a time. The
// filter sets the process locale while it reads text, so loads cannot share
// a process between threads; a forked worker inherits the loaded filter and
// costs little more than a thread would.
#pragma once

#include <cstddef>
#include <functional>

namespace host::cli {

// Calls job(i) for every i below count, each in a child process whose exit
// code is job's answer; returns the highest exit code seen (a worker that
// dies of a signal counts as kExitFailed). jobs <= 1 runs everything in this
// process, one after another. Stops starting new jobs once stop() says so.
int runInWorkers(std::size_t count, int jobs, const std::function<int(std::size_t)>& job,
                 const std::function<bool()>& stop);

}  // namespace host::cli
