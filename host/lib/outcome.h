// SPDX-License-Identifier: MIT
// How one request about one file ended, as the host reports it. The filter's
// result codes map onto the first five; the rest are the host's own.
#pragma once

#include <cstdint>

namespace host {

enum class Outcome {
  Ok,           // RCOK
  Unreadable,   // MISS, or the host could not read the file itself
  Damaged,      // BADI: not a readable WPG picture
  NotWpg,       // NSUP: no WPG signature at all (format test only)
  Unsupported,  // UNSF: a WPG kind the filter does not read
  Cancelled,    // the user stopped the load
  Failed,       // the host could not finish: output, memory, limits
};

// The outcome of a filter result code; codes no filter should return count
// as damage.
Outcome outcomeOfResult(std::uint32_t code);

// A short text for messages: "cannot be read", "is not a WPG picture", ...
const char* describe(Outcome outcome);

// Exit codes of the pixwright command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitUnreadable = 2;   // MISS
inline constexpr int kExitDamaged = 3;      // BADI, or no signature
inline constexpr int kExitUnsupported = 4;  // UNSF
inline constexpr int kExitFailed = 5;       // the host's own failure (output, limits)
inline constexpr int kExitCancelled = 130;  // interrupted, as shells report SIGINT

int exitCodeOf(Outcome outcome);

// The worse of two outcomes: the one with the higher exit code.
Outcome worse(Outcome a, Outcome b);

}  // namespace host
