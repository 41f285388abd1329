// SPDX-License-Identifier: MIT
// pixwright on a terminal. Ctrl-C during a load: the command draws its
// progress bar, and the interrupt stops the load through the progress
// callback, so the command ends with 130 and writes no output. A batch: one
// bar for all its files, redrawn in place, messages above it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/host/fixtures.h"

namespace {

// Reads what is there on fd within timeoutMs; false on end or timeout.
bool readSome(int fd, std::string& into, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Starts pixwright with args and TERM=xterm, standard error on a new
// terminal whose other end is left in terminal; the process, or -1.
pid_t spawnOnTerminal(const std::vector<std::string>& args, int& terminal) {
  terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) return -1;
  const std::string side = ::ptsname(terminal);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, side.c_str(), O_RDWR | O_NOCTTY, 0);
  std::vector<std::string> argStore = {PIXWRIGHT_BINARY};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string termVariable = "TERM=xterm";
  char* envp[] = {termVariable.data(), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

TEST(CliInterrupt, CtrlCStopsALoadOnATerminal) {
  // Long enough that the load is still running when the signal arrives,
  // however fast the file is read: squares, then millions of records of a
  // type the interpreter passes over, which cost time but no memory.
  wpgtest::Wpg1File file;
  file.start(2400, 1200);
  const wpgtest::Bytes square = {0, 0, 0, 0, 10, 0, 10, 0};
  for (int i = 0; i < 1000; ++i) file.record(7, square);
  for (int i = 0; i < 4000000; ++i) file.record(0x30, {});
  file.end();
  const std::string in = wpgtest::writeTempFile(file.bytes(), "long.wpg");
  const std::string out = wpgtest::tempDir() + "/interrupted.png";

  int terminal = -1;
  const pid_t pid = spawnOnTerminal({"convert", in, out}, terminal);
  ASSERT_GT(pid, 0);

  // Wait for the bar: the load has begun and the handler is in place.
  std::string screen;
  while (screen.find("loading...") == std::string::npos) {
    if (!readSome(terminal, screen, 20000)) break;
  }
  EXPECT_NE(screen.find("long.wpg ["), std::string::npos) << screen;
  ::kill(pid, SIGINT);

  // Keep reading, so the command never blocks on a full terminal. Once it
  // has closed the terminal a read fails at once, so the wait is paced
  // (up to 30 s in all) rather than counted in reads.
  int status = 0;
  for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0 && waited < 600; ++waited) {
    if (!readSome(terminal, screen, 50)) ::usleep(50000);
  }
  readSome(terminal, screen, 50);
  // The terminal hangs up a moment before the command has ended: the loop
  // above can run out while it is still exiting.
  if (::waitpid(pid, &status, WNOHANG) == 0) ::waitpid(pid, &status, 0);
  ::close(terminal);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, not by the callback's answer";
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_NE(screen.find("long.wpg: was cancelled"), std::string::npos)
      << screen.substr(screen.size() > 300 ? screen.size() - 300 : 0);
  struct stat st {};
  EXPECT_NE(::stat(out.c_str(), &st), 0) << "no output after a cancel";
}

// Runs args with standard error on a new terminal; what it showed there,
// and its exit code.
std::string onATerminal(const std::vector<std::string>& args, int& exitCode) {
  int terminal = -1;
  const pid_t pid = spawnOnTerminal(args, terminal);
  std::string screen;
  while (pid > 0 && readSome(terminal, screen, 20000)) {
  }
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  if (terminal >= 0) ::close(terminal);
  exitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return screen;
}

TEST(CliTerminal, ABatchDrawsOneBarWithTheCountAndItsMessagesAboveIt) {
  const std::string dir = wpgtest::tempDir() + "/bar-in";
  ::mkdir(dir.c_str(), 0700);
  wpgtest::writeTempFile(hosttest::cornerSquares(), "bar-in/A.WPG");
  wpgtest::writeTempFile(hosttest::cornerSquares(3), "bar-in/B.WPG");
  wpgtest::writeTempFile(hosttest::cornerSquares(), "bar-in/C.WPG");
  const std::string out = wpgtest::tempDir() + "/bar-out";
  int code = 0;
  const std::string screen = onATerminal({"convert", "-o", out, "--jobs", "1", dir}, code);
  EXPECT_EQ(code, 4) << screen;
  // One line redrawn in place: the count, the failure, the file at work.
  EXPECT_NE(screen.find("\r[--------------------] 0/3, 0:00  " + dir + "/A.WPG\x1b[K"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\r[#############-------] 2/3, 1 failed, 0:00"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("\n["), std::string::npos) << "the bar never takes a line of its own";
  // The failure is printed on a cleared line, above the bar.
  EXPECT_NE(screen.find("\r\x1b[Kpixwright: " + dir + "/B.WPG: is not supported"),
            std::string::npos)
      << screen;
}

}  // namespace
