// SPDX-License-Identifier: MIT
// The batch's workers: forked once, each taking many items, replaced when
// one dies, and never outliving their parent.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "host/cli/worker_pool.h"
#include "host/lib/outcome.h"

namespace {

using host::cli::WorkerResult;

TEST(WorkerPool, WorkersTakeManyItemsAndEachItemKeepsItsOwnMessages) {
  constexpr std::size_t kItems = 40;
  for (int jobs : {1, 3}) {
    std::map<std::size_t, WorkerResult> ended;
    std::vector<std::size_t> startedOrder;
    const int worst = host::cli::runInWorkers(
        kItems, jobs,
        [](std::size_t i) {
          std::fprintf(stderr, "%d item %zu\n", static_cast<int>(::getpid()), i);
          return i == 17 ? 3 : 0;
        },
        [] { return false; }, [&](std::size_t i) { startedOrder.push_back(i); },
        [&](std::size_t i, const WorkerResult& r) { ended[i] = r; });
    EXPECT_EQ(worst, 3);
    ASSERT_EQ(ended.size(), kItems) << jobs << " jobs";
    EXPECT_EQ(startedOrder.size(), kItems);
    std::set<std::string> pids;
    for (const auto& [i, r] : ended) {
      const auto space = r.errors.find(' ');
      ASSERT_NE(space, std::string::npos) << i << ": " << r.errors;
      EXPECT_EQ(r.errors.substr(space), " item " + std::to_string(i) + "\n") << jobs << " jobs";
      EXPECT_EQ(r.exitCode, i == 17 ? 3 : 0);
      pids.insert(r.errors.substr(0, space));
    }
    // Long-lived: no more processes than slots, not one per item.
    EXPECT_LE(pids.size(), static_cast<std::size_t>(jobs));
    EXPECT_NE(pids.count(std::to_string(::getpid())), 1u) << "items ran in the parent";
  }
}

TEST(WorkerPool, AWorkerThatDiesFailsItsItemAndAFreshOneTakesTheRest) {
  std::map<std::size_t, WorkerResult> ended;
  const int worst = host::cli::runInWorkers(
      12, 2,
      [](std::size_t i) {
        std::fprintf(stderr, "before %zu\n", i);
        // Signals no sanitizer runtime catches, so the worker dies of them.
        if (i == 2) ::raise(SIGKILL);
        if (i == 5) ::raise(SIGTERM);
        if (i == 8) ::_exit(4);  // ends its process without an answer
        return 0;
      },
      [] { return false; }, {}, [&](std::size_t i, const WorkerResult& r) { ended[i] = r; });
  EXPECT_EQ(worst, host::kExitFailed);
  ASSERT_EQ(ended.size(), 12u);
  for (const auto& [i, r] : ended) {
    // What a dying worker wrote is still its item's.
    EXPECT_EQ(r.errors, "before " + std::to_string(i) + "\n") << i;
    const int signal = i == 2 ? SIGKILL : i == 5 ? SIGTERM : 0;
    EXPECT_EQ(r.signal, signal) << i;
    EXPECT_EQ(r.exitCode, signal != 0 ? host::kExitFailed : i == 8 ? 4 : 0) << i;
  }
}

TEST(WorkerPool, WorkersEndWithTheirParent) {
  // Orphans come to this process, so it can tell how they ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    ::close(ends[0]);
    host::cli::runInWorkers(
        1, 1,
        [&](std::size_t) {
          const pid_t self = ::getpid();
          if (::write(ends[1], &self, sizeof self) != sizeof self) return 1;
          ::pause();  // until killed
          return 0;
        },
        [] { return false; });
    ::_exit(0);
  }
  ::close(ends[1]);
  pid_t worker = 0;
  ASSERT_EQ(::read(ends[0], &worker, sizeof worker), static_cast<ssize_t>(sizeof worker));
  ::close(ends[0]);
  ::kill(parent, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  // The worker is killed by the kernel as its parent goes.
  pid_t ended = 0;
  for (int tries = 0; tries < 500 && ended == 0; ++tries) {
    ended = ::waitpid(worker, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) ::kill(worker, SIGKILL), ::waitpid(worker, &status, 0);
  ASSERT_EQ(ended, worker) << "the worker outlived its parent";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
