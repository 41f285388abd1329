// SPDX-License-Identifier: MIT
// The framing both versions share: the variable-length values of record
// headers, and the progress of a load reported as its records go by.
#pragma once

#include <cstdint>

#include "filter/gen/progress.h"

class VStream;

namespace glib {

// 1, 3 or 5 bytes: a byte below 0xFF, else 0xFF and a word below 0x8000,
// else 0xFF, the high word with its top bit set, and the low word.
std::uint32_t readVarValue(VStream& stream);

// Reports a load of total records to the host's function: about a hundred
// times, and never for pictures of fewer than a hundred records.
class LoadProgress {
 public:
  static constexpr std::uint32_t kSteps = 100;

  // Reports the start (current -1) when there is anything to report.
  LoadProgress(ProgressCallback callback, std::uintptr_t user, std::uint32_t total);
  // Before record i (counted from 1); false when the host asks to stop.
  bool beforeRecord(std::uint32_t i);
  // Reports the end (current -2), whether or not the load was stopped.
  void finish();

 private:
  ProgressCallback callback_;
  std::uintptr_t user_;
  std::uint32_t total_;
  std::uint32_t step_;
};

}  // namespace glib
