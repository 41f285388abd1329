// SPDX-License-Identifier: MIT
// Where each input of a batch is written, decided for the whole batch
// before anything is written: no two inputs share an output, no output is
// one of the inputs, and an existing output is only replaced when asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cli/input_tree.h"

namespace host::cli {

// How outputs are named below the output folder.
enum class Flatten {
  Mirror,  // the input tree, mirrored (the default)
  Path,    // all in one folder, the input's folders joined into its name: A_B_CAT.png
  Number,  // all in one folder; a name taken already gets -2, -3, ...: CAT-2.png
};
std::optional<Flatten> parseFlatten(const std::string& text);

// What to do with an output that exists already.
enum class Existing {
  Refuse,     // an error for that file (the default)
  Overwrite,  // replace it
  Skip,       // keep it: a re-run resumes
  Newer,      // keep it when it is newer than its input, else replace it
};

struct PlanOptions {
  std::string folder;     // the output folder
  std::string extension;  // of the output format, "png"
  Flatten flatten = Flatten::Mirror;
  Existing existing = Existing::Refuse;
};

struct PlannedOutput {
  enum class Action { Write, Skip, Fail };
  std::string path;
  Action action = Action::Write;
  std::string reason;  // for Skip and Fail, completing "<input>: ..."
  std::string tally;   // the summary's short word for it: "exists", "name clash"
};

// One entry for each input, in order.
std::vector<PlannedOutput> planOutputs(const std::vector<InputFile>& inputs,
                                       const PlanOptions& options);

}  // namespace host::cli
