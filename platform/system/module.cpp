// SPDX-License-Identifier: MIT
// Module notifications. Threads never notify a module here, so switching
// the notifications off only has to be remembered for the tests that ask.
#include <atomic>

#include "platform/system/windows.h"

namespace {

std::atomic<bool> threadCallsDisabled{false};

}  // namespace

extern "C" BOOL DisableThreadLibraryCalls(HMODULE /*module*/) {
  threadCallsDisabled = true;
  return 1;
}

namespace platform::system {

bool threadLibraryCallsDisabled() { return threadCallsDisabled; }

}  // namespace platform::system
