// SPDX-License-Identifier: MIT
#include "host/lib/filter_locator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace host {
namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string moduleIn(const std::string& path) {
  return isFolder(path) ? path + "/" + kFilterFileName : path;
}

// How far above a binary the top of its build tree may be (host/cli, tests/host).
constexpr int kBuildTreeDepth = 4;

std::string buildTreeRoot(const std::string& folder) {
  std::string at = folder;
  for (int i = 0; i <= kBuildTreeDepth && !at.empty(); ++i) {
    if (isRegularFile(at + "/CMakeCache.txt")) return at;
    const auto slash = at.rfind('/');
    if (slash == std::string::npos || slash == 0) break;
    at.resize(slash);
  }
  return {};
}

}  // namespace

std::string executableFolder() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> filterCandidates(const std::string& explicitPath) {
  std::vector<std::string> out;
  if (!explicitPath.empty()) {
    // A path the user named is the only candidate: falling back to another
    // module would hide the mistake.
    out.push_back(moduleIn(explicitPath));
    return out;
  }
  if (const char* env = std::getenv(kFilterPathVariable); env != nullptr && *env != '\0') {
    out.push_back(moduleIn(env));
    return out;
  }
  const std::string bin = executableFolder();
  if (!bin.empty()) {
    out.push_back(bin + "/" + kFilterFileName);
    out.push_back(bin + "/" OWPG_RELATIVE_INSTALL_FILTER_DIR "/" + kFilterFileName);
  }
  // Only a build tree (the nearest folder above the binary that holds
  // CMakeCache.txt) looks into the build's filter folder, so an installed
  // binary never loads a module from a path relative to where it lives. It
  // comes before the system's install folder: a build must run its own
  // filter, not one installed earlier.
  if (const std::string top = buildTreeRoot(bin); !top.empty()) {
    out.push_back(top + "/" + kBuildTreeFilterFolder + "/" + kFilterFileName);
  }
  out.push_back(std::string(OWPG_INSTALL_FILTER_DIR "/") + kFilterFileName);
  return out;
}

std::vector<std::string> filterCandidatesBesideLibrary(const std::string& libraryFolder) {
  std::vector<std::string> out;
  if (libraryFolder.empty()) return out;
  out.push_back(libraryFolder + "/" OWPG_LIBRARY_RELATIVE_FILTER_DIR "/" + kFilterFileName);
  if (const std::string top = buildTreeRoot(libraryFolder); !top.empty()) {
    out.push_back(top + "/" + kBuildTreeFilterFolder + "/" + kFilterFileName);
  }
  return out;
}

std::string locateFilter(const std::string& explicitPath) {
  for (const auto& candidate : filterCandidates(explicitPath)) {
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace host
