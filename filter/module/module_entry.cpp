// SPDX-License-Identifier: MIT
// The module's load hook: it only switches off per-thread notifications.
#include "platform/system/windows.h"

namespace {

BOOL moduleEntry(HMODULE module, DWORD reason, void* /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return 1;
}

}  // namespace

PLATFORM_MODULE_ENTRY(moduleEntry)
