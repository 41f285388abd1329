// SPDX-License-Identifier: MIT
// The progress record a host's function receives, and the one way the
// filter reports to it. Drawing code below the host contract reports
// progress too, so the record lives with the shared containers.
#pragma once

#include <cstdint>

#include "filter/gen/string.h"

namespace glib {

// Built by the reporting code for the length of one operation.
struct ProgressInfo {
  std::uint32_t total = 0;       // steps of the operation
  std::int32_t current = 0;      // -1 first, then steps done, -2 last
  std::uintptr_t userValue = 0;  // the host's value, passed through
  std::uint8_t flag = 1;         // always 1
  std::uint8_t hostBytes13[39] = {};
  gen::basic_string<char> message;  // what is being done
};

// True to go on, false to stop the operation.
using ProgressCallback = bool (*)(ProgressInfo* info);

// Reports current of total with message through callback; true to go on.
// Without a callback there is nothing to ask and the answer is true.
inline bool reportProgress(ProgressCallback callback, std::uintptr_t user, std::uint32_t total,
                           std::int32_t current, const char* message) {
  if (callback == nullptr) return true;
  ProgressInfo info;
  info.total = total;
  info.current = current;
  info.userValue = user;
  info.flag = 1;
  info.message.assign(message != nullptr ? message : "");
  return callback(&info);
}

}  // namespace glib
