// SPDX-License-Identifier: MIT
#include "host/cli/input_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace host::cli {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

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
    if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) continue;
    if (!hasExtension(name, options.extensions)) continue;
    out.push_back({path, below, true});
  }
}

}  // namespace

std::optional<std::vector<std::string>> parseExtensions(const std::string& text) {
  if (text == "*") return std::vector<std::string>{};
  std::vector<std::string> out(1);
  for (const char c : text) {
    if (c == ',') out.emplace_back();
    else out.back() += c;
  }
  for (auto& ext : out) {
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty() || ext.find('/') != std::string::npos) return std::nullopt;
    ext = lower(ext);
  }
  return out;
}

bool hasExtension(const std::string& name, const std::vector<std::string>& extensions) {
  if (extensions.empty()) return true;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string ext = lower(name.substr(dot + 1));
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

std::vector<InputFile> collectInputs(const std::vector<std::string>& operands,
                                     const WalkOptions& options, std::vector<WalkProblem>& problems) {
  std::vector<InputFile> out;
  for (const auto& operand : operands) {
    if (operand != "-" && isFolder(operand)) {
      walk(operand, "", options, out, problems);
    } else {
      // Anything else is tried as named: its failure is the user's to see.
      out.push_back({operand, baseName(operand), false});
    }
  }
  return out;
}

}  // namespace host::cli
