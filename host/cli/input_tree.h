// SPDX-License-Identifier: MIT
// The files a batch reads: plain file operands as given, and the files of
// folder operands (their whole tree with -r), in a stable order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host::cli {

struct InputFile {
  std::string path;      // to open, and to name in messages
  std::string relative;  // below its folder operand, or the base name of a file operand
  bool found = false;    // found in a folder: not being WPG skips it instead of failing
};

struct WalkOptions {
  bool recursive = false;
  // Lower-case extensions without the dot; empty takes every file.
  std::vector<std::string> extensions = {"wpg"};
};

// "wpg", "wpg,wp", ".WPG" or "*" (every file); nothing for an empty entry.
std::optional<std::vector<std::string>> parseExtensions(const std::string& text);

// True when name's extension is one of extensions, in any case.
bool hasExtension(const std::string& name, const std::vector<std::string>& extensions);

struct WalkProblem {
  std::string path;
  std::string message;  // completes "<path>: ..."
};

// Expands operands into files. A folder operand gives the files directly in
// it, and with recursive those of its subfolders too (symbolic links to
// folders are not followed, so a link cannot loop); entries come sorted
// by name. Folders that cannot be listed are reported in problems.
std::vector<InputFile> collectInputs(const std::vector<std::string>& operands,
                                     const WalkOptions& options, std::vector<WalkProblem>& problems);

}  // namespace host::cli
