// SPDX-License-Identifier: MIT
#include "host/cli/output_plan.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "host/lib/output_file.h"

namespace host::cli {
namespace {

using Action = PlannedOutput::Action;

std::string stemOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The output's path below the folder, before any numbering.
std::string relativeOutput(const InputFile& input, Flatten flatten) {
  // Files named one by one are told apart by the whole path they were given as.
  std::string rel = input.relative;
  if (flatten == Flatten::Path && !input.found && !input.belowBase) {
    rel = input.path;
    while (rel.rfind("./", 0) == 0) rel.erase(0, 2);
    while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
  }
  const auto slash = rel.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : rel.substr(0, slash);
  const std::string stem = stemOf(slash == std::string::npos ? rel : rel.substr(slash + 1));
  if (flatten == Flatten::Mirror) return dir.empty() ? stem : dir + "/" + stem;
  if (flatten == Flatten::Number || dir.empty()) return stem;
  std::string flat = dir;
  for (char& c : flat) {
    if (c == '/') c = '_';
  }
  return flat + "_" + stem;
}

// True when the file at a was modified before the one at b.
bool olderThan(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return true;
  if (sa.st_mtim.tv_sec != sb.st_mtim.tv_sec) return sa.st_mtim.tv_sec < sb.st_mtim.tv_sec;
  return sa.st_mtim.tv_nsec < sb.st_mtim.tv_nsec;
}

}  // namespace

std::optional<Flatten> parseFlatten(const std::string& text) {
  if (text == "path") return Flatten::Path;
  if (text == "number") return Flatten::Number;
  return std::nullopt;
}

std::vector<PlannedOutput> planOutputs(const std::vector<InputFile>& inputs,
                                       const PlanOptions& options) {
  std::vector<PlannedOutput> plan(inputs.size());
  std::vector<std::optional<FileIdentity>> identities(inputs.size());
  std::map<std::pair<dev_t, ino_t>, std::size_t> firstOfInput;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    identities[i] = FileIdentity::ofPath(inputs[i].path);
    if (identities[i])
      firstOfInput.emplace(std::pair{identities[i]->device, identities[i]->inode}, i);
  }
  std::map<std::string, std::size_t> writer;  // output path -> the input that writes it
  std::set<std::string> taken;
  const std::string ext = "." + options.extension;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    PlannedOutput& out = plan[i];
    if (const auto& id = identities[i]) {
      if (const std::size_t first = firstOfInput.at({id->device, id->inode}); first != i) {
        // The same file named twice (a folder and a file in it, or a link)
        // is converted once.
        out = {plan[first].path, Action::Skip, "is the same file as " + inputs[first].path,
               "given twice"};
        continue;
      }
    }
    const std::string base = options.folder + "/" + relativeOutput(inputs[i], options.flatten);
    out.path = base + ext;
    if (options.flatten == Flatten::Number) {
      for (int n = 2; taken.count(out.path) != 0; ++n)
        out.path = base + "-" + std::to_string(n) + ext;
    }
    taken.insert(out.path);
    if (const auto [it, fresh] = writer.emplace(out.path, i); !fresh) {
      out.action = Action::Fail;
      out.tally = "name clash";
      // --flatten=path is only offered where it gives the two different names.
      const InputFile& first = inputs[it->second];
      const bool pathParts =
          relativeOutput(first, Flatten::Path) != relativeOutput(inputs[i], Flatten::Path);
      out.reason = "clashes with " + first.path + ": both would be written to " + out.path +
                   (pathParts ? " (--flatten=path or --flatten=number names them apart)"
                              : " (--flatten=number names them apart)");
      continue;
    }
    const auto existingId = FileIdentity::ofPath(out.path);
    if (!existingId) continue;
    if (const auto it = firstOfInput.find({existingId->device, existingId->inode});
        it != firstOfInput.end()) {
      out.action = Action::Fail;
      out.tally = "input as output";
      // Worded as the output layer words the same refusal.
      out.reason = "cannot write " + out.path + ": it is also the input";
      continue;
    }
    switch (options.existing) {
      case Existing::Overwrite: break;
      case Existing::Skip:
        out.action = Action::Skip;
        out.tally = "exist";
        out.reason = out.path + " exists";
        break;
      case Existing::Newer:
        if (!olderThan(out.path, inputs[i].path)) {
          out.action = Action::Skip;
          out.tally = "up to date";
          out.reason = out.path + " is up to date";
        }
        break;
      case Existing::Refuse:
        out.action = Action::Fail;
        out.tally = "exist";
        out.reason = out.path + " exists (--overwrite replaces it, --skip-existing keeps it)";
        break;
    }
  }
  return plan;
}

}  // namespace host::cli
