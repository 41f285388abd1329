// SPDX-License-Identifier: MIT
// The files a batch reads: plain file operands as given, and the files of
// folder operands (their whole tree with -r), in a stable order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host::cli {

struct InputFile {
  std::string path;        // to open, and to name in messages
  std::string relative;    // below its folder operand, or the base name of a file operand
  bool found = false;      // found in a folder: not being WPG skips it instead of failing
  bool belowBase = false;  // relative is the path below --base
  // A link in a folder that leads nowhere or loops, skipped with this
  // reason ("a link that leads nowhere").
  std::string brokenLink;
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
// by name. Folders that cannot be listed are reported in problems; links
// with a matching name that lead nowhere come back with brokenLink set.
std::vector<InputFile> collectInputs(const std::vector<std::string>& operands,
                                     const WalkOptions& options,
                                     std::vector<WalkProblem>& problems);

// Reads a file list (--files-from; "-" is standard input): one name a line,
// or NUL-separated when nul, empty names left out. False with error set
// when it cannot be read.
bool readFileList(const std::string& path, bool nul, std::vector<std::string>& names,
                  std::string& error);

// Gives each input its path below base as its relative name (outputs then
// mirror the inputs' tree below base, whatever the operands were); the
// inputs outside base are returned, by index.
std::vector<std::size_t> placeBelowBase(std::vector<InputFile>& inputs, const std::string& base);

// --shard I/N: I and N, 1 <= I <= N; nothing when text is not of that form.
std::optional<std::pair<long, long>> parseShard(const std::string& text);
// Sorts inputs by path, byte by byte, and keeps every N-th from the I-th:
// N workers given one list take it apart without talking to each other.
void keepShard(std::vector<InputFile>& inputs, long index, long count);

}  // namespace host::cli
