// SPDX-License-Identifier: MIT
// Where the host looks for the filter module, first match wins: an explicit
// path, else PIXWRIGHT_FILTER_PATH, else the folder of the running binary,
// the install folder relative to the binary (../lib/pixwright/filters), in a
// build tree the folder the build puts the module in, and last the absolute
// install folder.
#pragma once

#include <string>
#include <vector>

namespace host {

inline constexpr const char* kFilterFileName = "owpg.so";
inline constexpr const char* kFilterPathVariable = "PIXWRIGHT_FILTER_PATH";
// Where a build puts the module, from the top of the build tree.
inline constexpr const char* kBuildTreeFilterFolder = "filter";

// The candidates in search order. A candidate that names a folder stands
// for the module file inside it.
std::vector<std::string> filterCandidates(const std::string& explicitPath);

// For code in a shared library in libraryFolder: the install folder beside
// it (<libdir>/pixwright/filters), and in a build tree the build's filter
// folder. They come before filterCandidates(""): the program that loaded
// the library may live anywhere.
std::vector<std::string> filterCandidatesBesideLibrary(const std::string& libraryFolder);

// The first candidate that exists as a regular file, or empty.
std::string locateFilter(const std::string& explicitPath);

// The folder of the running binary, or empty when it cannot be told.
std::string executableFolder();

}  // namespace host
