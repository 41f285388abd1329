// SPDX-License-Identifier: MIT
// What a folder holds, for tests that must show an output left nothing
// else behind and changed nothing it should not have.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace hosttest {

// The names in dir, "." and ".." left out.
inline std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> found;
  DIR* d = ::opendir(dir.c_str());
  while (const dirent* e = d != nullptr ? ::readdir(d) : nullptr) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") found.insert(name);
  }
  if (d != nullptr) ::closedir(d);
  return found;
}

// Every entry of dir: a regular file as its bytes, a link as "-> target",
// anything else as its kind.
inline std::map<std::string, std::string> contentsOf(const std::string& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& name : namesIn(dir)) {
    const std::string path = dir + "/" + name;
    struct stat st {};
    ::lstat(path.c_str(), &st);
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
      entries[name] = "-> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      entries[name] = bytes.str();
    } else if (S_ISFIFO(st.st_mode)) {
      entries[name] = "(fifo)";
    } else if (S_ISCHR(st.st_mode)) {
      entries[name] = "(character device)";
    } else {
      entries[name] = "(other)";
    }
  }
  return entries;
}

}  // namespace hosttest
