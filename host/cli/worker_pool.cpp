// SPDX-License-Identifier: MIT
#include "host/cli/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/cli/common.h"
#include "host/lib/outcome.h"

namespace host::cli {
namespace {

// One long-lived worker. The parent sends it an item's number over its
// channel and reads the item's answer back on the same channel; what it
// writes on standard error comes through a pipe of its own.
struct Worker {
  pid_t pid = -1;
  int channel = -1;  // the parent's end of the socket pair
  int errors = -1;   // the read end of the worker's standard error
  bool busy = false;
  std::size_t item = 0;
  std::string text;  // standard error of the current item so far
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

// Reads exactly size bytes; false at the end of the stream or on an error.
bool readAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Sends without SIGPIPE: a worker that died must not take the parent along.
bool sendAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void serve(int channel, const std::function<int(std::size_t)>& job) {
  for (;;) {
    std::uint64_t item = 0;
    // The parent closing the channel (or dying) ends the worker.
    if (!readAll(channel, &item, sizeof item)) ::_exit(0);
    const std::int32_t code = finishStandardStreams(job(static_cast<std::size_t>(item)));
    if (!sendAll(channel, &code, sizeof code)) ::_exit(0);
  }
}

// Starts a worker; false when the system gives no process, pipe or socket.
// others are the running workers, whose ends the new one must not hold:
// a copy would keep their channels open after the parent closed them.
bool spawn(const std::function<int(std::size_t)>& job, const std::vector<Worker>& others,
           Worker& worker) {
  int channel[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return false;
  int errors[2];
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return false;
  }
  const pid_t parent = ::getpid();
  // Whatever is buffered would otherwise be written by the child too.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {channel[0], channel[1], errors[0], errors[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    // A worker never outlives the batch: killed when the parent ends, and
    // gone at once if the parent ended before that was asked for.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(kExitFailed);
    for (const auto& other : others) {
      ::close(other.channel);
      ::close(other.errors);
    }
    ::close(channel[0]);
    ::close(errors[0]);
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[1]);
    // No exit handlers on the way out: they belong to the parent.
    serve(channel[1], job);
  }
  ::close(channel[1]);
  ::close(errors[1]);
  // Read what there is and go back to waiting: a worker that writes a lot
  // must not hold up the others.
  ::fcntl(errors[0], F_SETFL, ::fcntl(errors[0], F_GETFL) | O_NONBLOCK);
  worker.pid = pid;
  worker.channel = channel[0];
  worker.errors = errors[0];
  return true;
}

// Reads what the worker wrote on standard error; true once it is closed.
bool drain(Worker& worker) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(worker.errors, buffer, sizeof buffer);
    if (n > 0) {
      worker.text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    return true;  // end of the pipe, or a broken one
  }
}

// Waits for a worker that has ended or been told to; how it ended.
int reap(Worker& worker) {
  ::close(worker.channel);
  // Its standard error stays open until it has exited.
  while (!drain(worker)) {
    pollfd watched{worker.errors, POLLIN, 0};
    ::poll(&watched, 1, -1);
  }
  ::close(worker.errors);
  int status = 0;
  while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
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
  std::vector<Worker> workers;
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
  // A worker that has ended: its item, if it had one, failed with it.
  const auto bury = [&](std::size_t index) {
    Worker& worker = workers[index];
    const int status = reap(worker);
    if (worker.busy) {
      WorkerResult result = resultOfStatus(status);
      result.errors = std::move(worker.text);
      report(worker.item, result);
    } else if (!worker.text.empty()) {
      std::fputs(worker.text.c_str(), stderr);
    }
    workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(index));
  };

  std::size_t next = 0;
  for (;;) {
    // Hand out items: to an idle worker, else to a new one while there is room.
    while (next < count && !stop()) {
      auto idle =
          std::find_if(workers.begin(), workers.end(), [](const Worker& w) { return !w.busy; });
      if (idle == workers.end()) {
        if (workers.size() >= slots) break;
        Worker worker;
        if (!spawn(job, workers, worker)) {
          if (!workers.empty()) break;  // try again once one is free
          // No process to be had at all: do it here, unprotected.
          if (started) started(next);
          WorkerResult result;
          result.exitCode = job(next);
          report(next++, result);
          continue;
        }
        workers.push_back(std::move(worker));
        idle = workers.end() - 1;
      }
      const std::uint64_t item = next;
      if (!sendAll(idle->channel, &item, sizeof item)) {
        // Ended between items (killed from outside): the item goes to another.
        bury(static_cast<std::size_t>(idle - workers.begin()));
        continue;
      }
      idle->busy = true;
      idle->item = next++;
      idle->text.clear();
      if (started) started(idle->item);
    }
    if (std::none_of(workers.begin(), workers.end(), [](const Worker& w) { return w.busy; })) break;

    std::vector<pollfd> watched;
    for (const auto& w : workers) {
      watched.push_back({w.channel, POLLIN, 0});
      watched.push_back({w.errors, POLLIN, 0});
    }
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      // poll itself failing leaves only waiting on each worker in turn.
      for (auto& w : watched) w.revents = POLLIN;
    }
    for (std::size_t i = workers.size(); i-- > 0;) {
      Worker& worker = workers[i];
      if (watched[2 * i + 1].revents != 0) drain(worker);
      if (watched[2 * i].revents == 0) continue;
      std::int32_t code = 0;
      if (!worker.busy || !readAll(worker.channel, &code, sizeof code)) {
        bury(i);
        continue;
      }
      // All it wrote for this item was written before its answer.
      drain(worker);
      WorkerResult result;
      result.exitCode = code;
      result.errors = std::move(worker.text);
      worker.text.clear();
      worker.busy = false;
      report(worker.item, result);
    }
  }
  // Idle workers end when their channel closes.
  while (!workers.empty()) bury(workers.size() - 1);
  return worst;
}

}  // namespace host::cli
