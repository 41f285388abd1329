// SPDX-License-Identifier: MIT
#include "host/cli/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/cli/common.h"
#include "host/lib/outcome.h"

namespace host::cli {
namespace {

struct Worker {
  pid_t pid = -1;
  std::size_t item = 0;
  int errors = -1;  // the read end of the worker's standard error
  WorkerResult result;
};

WorkerResult resultOfStatus(int status) {
  WorkerResult result;
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else {
    result.exitCode = kExitFailed;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

// Starts item's worker; false when the system gives no process or pipe.
bool start(std::size_t item, const std::function<int(std::size_t)>& job, Worker& worker) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  // Whatever is buffered would otherwise be written by the child too.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(pipeEnds[0]);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
    const int code = finishStandardStreams(job(item));
    // No exit handlers: they belong to the parent, which runs them once.
    ::_exit(code);
  }
  ::close(pipeEnds[1]);
  // Read what there is and go back to waiting: a worker that writes a lot
  // must not hold up the others.
  ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  worker.pid = pid;
  worker.item = item;
  worker.errors = pipeEnds[0];
  return true;
}

// Reads what the worker wrote; true once its standard error is closed.
bool drain(Worker& worker) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(worker.errors, buffer, sizeof buffer);
    if (n > 0) {
      worker.result.errors.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    return true;  // end of the pipe, or a broken one
  }
}

void finish(Worker& worker) {
  ::close(worker.errors);
  int status = 0;
  while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::string errors = std::move(worker.result.errors);
  worker.result = resultOfStatus(status);
  worker.result.errors = std::move(errors);
}

}  // namespace

std::string describeSignal(int signal) {
  const char* name = ::strsignal(signal);
  return "was killed by signal " + std::to_string(signal) +
         (name != nullptr ? std::string(" (") + name + ")" : std::string());
}

int runInWorkers(std::size_t count, int jobs, const std::function<int(std::size_t)>& job,
                 const std::function<bool()>& stop, const std::function<void(std::size_t)>& started,
                 const std::function<void(std::size_t, const WorkerResult&)>& done) {
  const std::size_t slots = static_cast<std::size_t>(std::max(jobs, 1));
  std::vector<Worker> running;
  int worst = 0;
  const auto report = [&](std::size_t item, const WorkerResult& result) {
    worst = std::max(worst, result.exitCode);
    if (done) {
      done(item, result);
      return;
    }
    std::fputs(result.errors.c_str(), stderr);
    if (result.signal != 0) printError("a worker " + describeSignal(result.signal));
  };
  std::size_t next = 0;
  for (;;) {
    while (running.size() < slots && next < count && !stop()) {
      Worker worker;
      if (!start(next, job, worker)) {
        if (!running.empty()) break;  // try again once one has ended
        // No process to be had at all: do it here, unprotected.
        if (started) started(next);
        WorkerResult result;
        result.exitCode = job(next);
        report(next++, result);
        continue;
      }
      if (started) started(next);
      running.push_back(std::move(worker));
      ++next;
    }
    if (running.empty()) break;
    std::vector<pollfd> watched;
    for (const auto& w : running) watched.push_back({w.errors, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      // poll itself failing leaves only waiting for each worker in turn.
      for (auto& w : watched) w.revents = POLLHUP;
    }
    for (std::size_t i = running.size(); i-- > 0;) {
      if (watched[i].revents == 0 || !drain(running[i])) continue;
      finish(running[i]);
      report(running[i].item, running[i].result);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return worst;
}

}  // namespace host::cli
