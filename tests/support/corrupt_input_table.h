// SPDX-License-Identifier: MIT
// Damaged files as a table shared by both versions: a known-good file, and per
// row the bytes patched, where the file is cut, what the two exports return
// and the operations the loaded layer recorded. Each patch names the byte it
// replaces, so a fixture that drifts fails loudly instead of testing
// something else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "filter/boundary/result_codes.h"
#include "tests/support/wpg_builder.h"

namespace wpgtest {

struct BytePatch {
  std::size_t offset;
  std::uint8_t was;
  std::uint8_t now;
};

// What GetFileInfo and LoadImageData return for one file.
struct ExportResults {
  glib::ResultCode info;
  glib::ResultCode load;
};

struct CorruptInput {
  const char* name;
  std::vector<BytePatch> patches;
  std::size_t truncate;  // 0: keep the whole file
  ExportResults result;
  std::vector<std::string> ops;  // the kinds of the recorded operations, in order
};

// Runs every row over its own copy of good through both exports. A load that
// succeeds must append exactly one layer, a failed one none.
void expectCorruptInputs(const Bytes& good, std::initializer_list<CorruptInput> rows);

}  // namespace wpgtest
