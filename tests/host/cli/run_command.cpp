// SPDX-License-Identifier: MIT
#include "tests/host/cli/run_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/wpg_builder.h"

extern char** environ;

namespace hosttest {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CommandResult runPixwright(const std::vector<std::string>& args, const std::string* stdinData,
                           const std::vector<std::string>& extraEnv, const char* stdoutPath,
                           const char* stderrPath) {
  std::vector<std::string> all = {PIXWRIGHT_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return runProgram(all, stdinData, extraEnv, stdoutPath, stderrPath);
}

CommandResult runProgram(const std::vector<std::string>& args, const std::string* stdinData,
                         const std::vector<std::string>& extraEnv, const char* stdoutPath,
                         const char* stderrPath) {
  static int serial = 0;
  const std::string stem = wpgtest::tempDir() + "/run" + std::to_string(++serial);
  const std::string inPath = stem + ".in", outPath = stem + ".out", errPath = stem + ".err";
  if (stdinData != nullptr) {
    std::ofstream(inPath, std::ios::binary) << *stdinData;
  }

  std::vector<std::string> argStore = args;
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "PIXWRIGHT_FILTER_PATH=", 22) != 0) envStore.emplace_back(*e);
  }
  envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdinData != nullptr ? inPath.c_str() : "/dev/null",
                                   O_RDONLY, 0);
  if (stdoutPath != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  if (stderrPath != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  pid_t pid = 0;
  CommandResult result;
  // A bare name is looked up in PATH, as a shell would.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  } else {
    result.exitCode = kNotFound;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (stdoutPath == nullptr) result.out = readFile(outPath);
  if (stderrPath == nullptr) result.err = readFile(errPath);
  return result;
}

}  // namespace hosttest
