// SPDX-License-Identifier: MIT
// The output layer on its own: what a destination holds after a commit, an
// abandon, a crash half-way, and with ExistingOutput::Keep.
#include "host/lib/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/host/folder_contents.h"
#include "tests/support/wpg_builder.h"

namespace {

using host::ExistingOutput;
using host::OutputFailure;
using host::OutputFile;

std::string folder(const std::string& name) {
  const std::string dir = wpgtest::tempDir() + "/" + name;
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(OutputFile, TheDestinationChangesOnlyAtCommit) {
  const std::string dir = folder("commit");
  const std::string path = dir + "/out.png";
  put(path, "old");
  std::string error;
  {
    OutputFile out(path);
    ASSERT_TRUE(out.open(error)) << error;
    std::fputs("new", out.stream());
    std::fflush(out.stream());
    EXPECT_EQ(bytesOf(path), "old") << "still the earlier file while writing";
    out.abandon();
  }
  EXPECT_EQ(bytesOf(path), "old");
  EXPECT_EQ(hosttest::namesIn(dir), std::set<std::string>{"out.png"});
  {
    OutputFile out(path);
    ASSERT_TRUE(out.open(error)) << error;
    std::fputs("new", out.stream());
  }  // destroyed without a commit
  EXPECT_EQ(bytesOf(path), "old");
  OutputFile out(path);
  ASSERT_TRUE(out.open(error)) << error;
  std::fputs("new", out.stream());
  ASSERT_TRUE(out.commit(error)) << error;
  EXPECT_EQ(bytesOf(path), "new");
  EXPECT_EQ(hosttest::namesIn(dir), std::set<std::string>{"out.png"});
}

TEST(OutputFile, AProcessKilledWhileWritingLeavesNothingBehind) {
  const std::string dir = folder("killed");
  const std::string path = dir + "/out.png";
  put(path, "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    OutputFile out(path);
    std::string error;
    if (!out.open(error)) ::_exit(1);
    const std::string chunk(1 << 16, 'x');
    std::fwrite(chunk.data(), 1, chunk.size(), out.stream());
    std::fflush(out.stream());
    if (::write(ready[1], "w", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(bytesOf(path), "old");
  EXPECT_EQ(hosttest::namesIn(dir), std::set<std::string>{"out.png"});
}

TEST(OutputFile, KeepRefusesAFileThatIsThereOrAppearsMeanwhile) {
  const std::string dir = folder("keep");
  const std::string taken = dir + "/taken.png";
  put(taken, "mine");
  std::string error;
  OutputFile early(taken, {{}, ExistingOutput::Keep});
  EXPECT_FALSE(early.open(error));
  EXPECT_EQ(early.failure(), OutputFailure::Exists);
  EXPECT_EQ(error, "cannot write " + taken + ": it exists");

  const std::string late = dir + "/late.png";
  OutputFile out(late, {{}, ExistingOutput::Keep});
  ASSERT_TRUE(out.open(error)) << error;
  std::fputs("ours", out.stream());
  put(late, "someone else's");
  EXPECT_FALSE(out.commit(error));
  EXPECT_EQ(out.failure(), OutputFailure::Exists);
  EXPECT_EQ(bytesOf(late), "someone else's");
  EXPECT_EQ(bytesOf(taken), "mine");
  EXPECT_EQ((hosttest::namesIn(dir)), (std::set<std::string>{"late.png", "taken.png"}));

  OutputFile fresh(dir + "/fresh.png", {{}, ExistingOutput::Keep});
  ASSERT_TRUE(fresh.open(error)) << error;
  std::fputs("ours", fresh.stream());
  ASSERT_TRUE(fresh.commit(error)) << error;
  EXPECT_EQ(bytesOf(dir + "/fresh.png"), "ours");
}

TEST(OutputFile, ANewFileGetsTheUsualPermissions) {
  const std::string dir = folder("mode");
  const mode_t mask = ::umask(022);
  std::string error;
  OutputFile out(dir + "/new.png");
  ASSERT_TRUE(out.open(error)) << error;
  ASSERT_TRUE(out.commit(error)) << error;
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/new.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(bytesOf(dir + "/new.png"), "");
}

}  // namespace
