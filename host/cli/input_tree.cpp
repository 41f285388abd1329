// SPDX-License-Identifier: MIT
#include "host/cli/input_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/lib/ascii.h"

namespace host::cli {
namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string baseName(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void walk(const std::string& folder, const std::string& relative, const WalkOptions& options,
          std::vector<InputFile>& out, std::vector<WalkProblem>& problems) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    problems.push_back({folder, "cannot be read: " + ec.message()});
    return;
  }
  std::vector<std::string> names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (ec) problems.push_back({folder, "cannot be read to its end: " + ec.message()});
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = joined(folder, name);
    const std::string below = relative.empty() ? name : relative + "/" + name;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) continue;  // gone since the listing
    if (S_ISDIR(own.st_mode)) {
      if (options.recursive) walk(path, below, options, out, problems);
      continue;
    }
    struct stat target {};
    // A link to a file counts as the file; links to folders are not followed.
    if (::stat(path.c_str(), &target) != 0) {
      const int reason = errno;
      if (S_ISLNK(own.st_mode) && hasExtension(name, options.extensions)) {
        InputFile broken{path, below, true, false, {}};
        broken.brokenLink = reason == ELOOP ? "a link that loops" : "a link that leads nowhere";
        out.push_back(std::move(broken));
      }
      continue;
    }
    if (!S_ISREG(target.st_mode)) continue;
    if (!hasExtension(name, options.extensions)) continue;
    out.push_back({path, below, true, false, {}});
  }
}

}  // namespace

std::optional<std::vector<std::string>> parseExtensions(const std::string& text) {
  if (text == "*") return std::vector<std::string>{};
  std::vector<std::string> out(1);
  for (const char c : text) {
    if (c == ',')
      out.emplace_back();
    else
      out.back() += c;
  }
  for (auto& ext : out) {
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty() || ext.find('/') != std::string::npos) return std::nullopt;
    ext = asciiLower(ext);
  }
  return out;
}

bool hasExtension(const std::string& name, const std::vector<std::string>& extensions) {
  if (extensions.empty()) return true;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string ext = asciiLower(name.substr(dot + 1));
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

std::vector<InputFile> collectInputs(const std::vector<std::string>& operands,
                                     const WalkOptions& options,
                                     std::vector<WalkProblem>& problems) {
  std::vector<InputFile> out;
  for (const auto& operand : operands) {
    if (operand != "-" && isFolder(operand)) {
      walk(operand, "", options, out, problems);
    } else {
      // Anything else is tried as named: its failure is the user's to see.
      out.push_back({operand, baseName(operand), false, false, {}});
    }
  }
  return out;
}

bool readFileList(const std::string& path, bool nul, std::vector<std::string>& names,
                  std::string& error) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read the file list " + path + ": " + std::strerror(errno);
    return false;
  }
  const int separator = nul ? '\0' : '\n';
  std::string name;
  for (int c; (c = std::getc(file)) != EOF;) {
    if (c != separator) {
      name += static_cast<char>(c);
      continue;
    }
    if (!name.empty()) names.push_back(std::move(name));
    name.clear();
  }
  const bool failed = std::ferror(file) != 0;
  const int reason = errno;
  if (file != stdin) std::fclose(file);
  if (failed) {
    error = "cannot read the file list " + (path == "-" ? std::string("on standard input") : path) +
            ": " + std::strerror(reason);
    return false;
  }
  if (!name.empty()) names.push_back(std::move(name));
  return true;
}

std::vector<std::size_t> placeBelowBase(std::vector<InputFile>& inputs, const std::string& base) {
  std::error_code ec;
  // Compared by name, not through links: the tree written is the one named.
  const fs::path root = fs::absolute(base, ec).lexically_normal();
  std::vector<std::size_t> outside;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const fs::path path = fs::absolute(inputs[i].path, ec).lexically_normal();
    const std::string below = path.lexically_relative(root).string();
    if (ec || below.empty() || below == "." || below == ".." || below.rfind("../", 0) == 0) {
      outside.push_back(i);
      continue;
    }
    inputs[i].relative = below;
    inputs[i].belowBase = true;
  }
  return outside;
}

std::optional<std::pair<long, long>> parseShard(const std::string& text) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string first = text.substr(0, slash), second = text.substr(slash + 1);
  const auto digits = [](const std::string& t) {
    return !t.empty() && t.size() <= 9 &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(first) || !digits(second)) return std::nullopt;
  const long index = std::stol(first), count = std::stol(second);
  if (index < 1 || index > count) return std::nullopt;
  return std::pair{index, count};
}

void keepShard(std::vector<InputFile>& inputs, long index, long count) {
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const InputFile& a, const InputFile& b) { return a.path < b.path; });
  std::vector<InputFile> kept;
  for (std::size_t i = static_cast<std::size_t>(index - 1); i < inputs.size();
       i += static_cast<std::size_t>(count)) {
    kept.push_back(std::move(inputs[i]));
  }
  inputs = std::move(kept);
}

}  // namespace host::cli
