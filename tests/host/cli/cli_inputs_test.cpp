// SPDX-License-Identifier: MIT
// Inputs that are not plain files: FIFOs with and without a writer,
// devices, standard input that holds no picture or is a terminal, and files
// past the 32-bit sizes. Each is answered at once, with its exact message.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"
#include "tests/host/folder_contents.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string folder(const std::string& name) {
  const std::string dir = wpgtest::tempDir() + "/" + name;
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

TEST(CliInputs, AFifoWithoutAWriterIsEmptyAtOnce) {
  const std::string dir = folder("fifo-alone");
  const std::string fifo = dir + "/alone.wpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string empty = "pixwright: " + fifo + ": is empty (nothing was written to it)\n";
  const struct {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  } cases[] = {
      {{"check", fifo}, 6, fifo + ": not a WPG picture\n", ""},
      {{"info", fifo}, 6, "", empty},
      {{"convert", fifo, dir + "/out.png"}, 6, "", empty},
  };
  for (const auto& c : cases) {
    const auto start = Clock::now();
    const auto r = hosttest::runPixwright(c.args);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << c.args[0];
    EXPECT_EQ(r.exitCode, c.code) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
  EXPECT_EQ(hosttest::contentsOf(dir),
            (std::map<std::string, std::string>{{"alone.wpg", "(fifo)"}}));
}

TEST(CliInputs, AFifoWithAWriterIsReadLikeAFile) {
  const std::string dir = folder("fifo-fed");
  const std::string fifo = dir + "/fed.wpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const wpgtest::Bytes picture = hosttest::cornerSquares();
  // The picture is in the FIFO before pixwright opens it (a writer that
  // comes later is the next test's); a reader of the test's own keeps the
  // FIFO and the written bytes alive until then.
  const int keeper = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(keeper, 0);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    if (::write(fd, picture.data(), picture.size()) < 0) {
    }
    ::close(fd);
  });
  writer.join();
  const auto r = hosttest::runPixwright({"convert", fifo, dir + "/out.png"});
  ::close(keeper);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(hosttest::readPng(dir + "/out.png").width, 192u);
}

// A writer that opens the FIFO after pixwright has (the race the test above
// avoids), or writes the picture in pieces, is waited for as cat would.
TEST(CliInputs, AFifoWhoseWriterComesLateIsWaitedFor) {
  const wpgtest::Bytes picture = hosttest::cornerSquares();
  const struct {
    const char* name;
    int openAfterMs;
    int pauseMs;  // between the two halves of the picture
  } cases[] = {
      {"opened 300 ms after pixwright", 300, 0},
      {"written in two halves 300 ms apart", 0, 300},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string dir = folder("fifo-late-" + std::to_string(n++));
    const std::string fifo = dir + "/late.wpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << c.name;
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.openAfterMs));
      // Non-blocking until a reader is there, so a pixwright that never
      // opens the FIFO cannot hang the test.
      int fd = -1;
      for (int tries = 0; fd < 0 && tries < 200; ++tries) {
        fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      const std::size_t half = picture.size() / 2;
      if (::write(fd, picture.data(), half) < 0) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
      if (::write(fd, picture.data() + half, picture.size() - half) < 0) {
      }
      ::close(fd);
    });
    const auto r = hosttest::runPixwright({"convert", fifo, dir + "/out.png"});
    writer.join();
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    EXPECT_EQ(hosttest::readPng(dir + "/out.png").width, 192u) << c.name;
  }
}

TEST(CliInputs, DevicesAreRefusedNotCalledDamaged) {
  for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
    struct stat st {};
    if (::stat(device, &st) != 0) continue;
    const std::vector<std::vector<std::string>> cases = {
        {"check", device}, {"info", device}, {"convert", device, wpgtest::tempDir() + "/dev.png"}};
    for (const auto& args : cases) {
      const auto r = hosttest::runPixwright(args);
      EXPECT_EQ(r.exitCode, 2) << args[0] << " " << device;
      EXPECT_EQ(r.err, std::string("pixwright: ") + device +
                           ": cannot be read: is a character device, not a file or a pipe\n");
    }
  }
}

// Feeds zeros to `pixwright convert - out.png` until it stops reading;
// returns its exit code and sets fed to the bytes it took.
int feedZeros(const std::string& out, std::uint64_t& fed, std::string& err) {
  int input[2];
  if (::pipe(input) != 0) return -1;
  const std::string errPath = wpgtest::tempDir() + "/zeros.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> store = {PIXWRIGHT_BINARY, "convert", "-", out};
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  if (spawned != 0) return -1;
  // Without a reader the writes fail with EPIPE instead of ending us.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  const std::vector<char> zeros(1 << 16, 0);
  fed = 0;
  // 1 GiB at most: far more than the signature test may take.
  while (fed < (std::uint64_t{1} << 30)) {
    const ssize_t n = ::write(input[1], zeros.data(), zeros.size());
    if (n <= 0) break;
    fed += static_cast<std::uint64_t>(n);
  }
  ::close(input[1]);
  std::signal(SIGPIPE, previous);
  int status = 0;
  ::waitpid(pid, &status, 0);
  err = hosttest::readFile(errPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliInputs, StandardInputWithoutASignatureIsRefusedAfterItsFirstBytes) {
  const std::string out = wpgtest::tempDir() + "/zeros.png";
  std::uint64_t fed = 0;
  std::string err;
  EXPECT_EQ(feedZeros(out, fed, err), 6);
  EXPECT_EQ(err, "pixwright: standard input: is not a WPG picture\n");
  // What it took: its first chunk, and what the pipe held meanwhile.
  EXPECT_LT(fed, std::uint64_t{8} << 20);
  struct stat st {};
  EXPECT_NE(::stat(out.c_str(), &st), 0);
}

TEST(CliInputs, StandardInputThatIsATerminalIsRefused) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string side = ::ptsname(terminal);
  const std::string errPath = wpgtest::tempDir() + "/tty.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, side.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> store = {PIXWRIGHT_BINARY, "info", "-"};
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(terminal);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(hosttest::readFile(errPath),
            "pixwright: standard input: cannot be read: is a terminal (pipe a file in)\n");
}

TEST(CliInputs, FilesPastFourGibibytesAreRefusedAlikeByEveryCommand) {
  // Sparse: a valid picture at the start, then a hole up to 5 GiB.
  const std::string path = wpgtest::writeTempFile(hosttest::cornerSquares(), "huge-file.wpg");
  // truncate64: the 32-bit build has a 32-bit off_t.
  if (::truncate64(path.c_str(), std::int64_t{5} << 30) != 0)
    GTEST_SKIP() << "no room for a sparse file";
  const std::string message = "pixwright: " + path +
                              ": cannot be read: it is 5368709120 bytes, more than the 4294967295 "
                              "bytes a WPG picture may have\n";
  const std::vector<std::vector<std::string>> cases = {
      {"check", path}, {"info", path}, {"convert", path, wpgtest::tempDir() + "/huge-file.png"}};
  for (const auto& args : cases) {
    const auto r = hosttest::runPixwright(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.err, message) << args[0];
  }
  ::unlink(path.c_str());
}

}  // namespace
