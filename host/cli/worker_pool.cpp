#include "host/cli/worker_pool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "host/cli/common.h"
#include "host/lib/outcome.h"

namespace host::cli {
namespace {

int exitCodeOfStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return kExitFailed;
}

// Waits for one worker; its exit code, or -1 when none is left.
int reapOne(std::size_t& running) {
  int status = 0;
  pid_t pid;
  do {
    pid = ::waitpid(-1, &status, 0);
  } while (pid < 0 && errno == EINTR);
  if (pid < 0) {
    running = 0;
    return -1;
  }
  --running;
  return exitCodeOfStatus(status);
}

}  // namespace

int runInWorkers(std::size_t count, int jobs, const std::function<int(std::size_t)>& job,
                 const std::function<bool()>& stop) {
  int worst = 0;
  if (jobs <= 1) {
    for (std::size_t i = 0; i < count && !stop(); ++i) worst = std::max(worst, job(i));
    return worst;
  }
  std::size_t running = 0;
  for (std::size_t i = 0; i < count && !stop(); ++i) {
    if (running >= static_cast<std::size_t>(jobs)) worst = std::max(worst, reapOne(running));
    // Whatever is buffered would otherwise be written by every child too.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int code = job(i);
      std::fflush(stdout);
      std::fflush(stderr);
      // No exit handlers: they belong to the parent, which runs them once.
      ::_exit(code);
    }
    if (pid < 0) {
      // No more processes: do this one here instead.
      worst = std::max(worst, job(i));
      continue;
    }
    ++running;
  }
  while (running > 0) worst = std::max(worst, reapOne(running));
  return worst;
}

}  // namespace host::cli
