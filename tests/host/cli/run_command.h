// SPDX-License-Identifier: MIT
// Runs the built pixwright binary as a user would, with its output caught.
#pragma once

#include <string>
#include <vector>

namespace hosttest {

// The exit code a shell gives for a program it cannot find.
inline constexpr int kNotFound = 127;

struct CommandResult {
  int exitCode = -1;  // -1: did not exit normally
  std::string out;
  std::string err;
};

// Runs the program with args; stdinData (when given) is its standard input,
// otherwise it reads from /dev/null. extraEnv entries are "NAME=value";
// PIXWRIGHT_FILTER_PATH is removed unless extraEnv sets it. stdoutPath and
// stderrPath (when given) are opened for standard output and error instead
// of files of ours, and out or err is then empty.
CommandResult runPixwright(const std::vector<std::string>& args,
                           const std::string* stdinData = nullptr,
                           const std::vector<std::string>& extraEnv = {},
                           const char* stdoutPath = nullptr, const char* stderrPath = nullptr);
// The same for any program: args[0] is its path, or a name looked up in PATH.
CommandResult runProgram(const std::vector<std::string>& args,
                         const std::string* stdinData = nullptr,
                         const std::vector<std::string>& extraEnv = {},
                         const char* stdoutPath = nullptr, const char* stderrPath = nullptr);

std::string readFile(const std::string& path);

}  // namespace hosttest
