// SPDX-License-Identifier: MIT
// What an owpg_picture handle holds, and how the C calls report their
// outcome (a status, and this thread's detail text).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/capi/include/owpg/owpg.h"
#include "host/lib/filter_host.h"

struct owpg_picture {
  // Declared first, so the module is unloaded after the picture it made.
  std::unique_ptr<host::FilterHost> host;
  host::Picture picture;
};

namespace host::capi {

// Records detail as this thread's last error and returns status.
owpg_status fail(owpg_status status, std::string detail);
// Clears this thread's last error and returns OWPG_OK.
owpg_status succeed();

// Fills the first size bytes of options (at most the whole struct) with
// the defaults, struct_size with what was filled.
template <class Options>
void initOptions(Options* options, std::size_t size) {
  if (options == nullptr) return;
  size = std::min(size, sizeof(Options));
  if (size < sizeof options->struct_size) return;
  const Options defaults{};
  std::memcpy(options, &defaults, size);
  options->struct_size = size;
}

// Runs a call into the C++ library: running out of memory anywhere in it
// is OWPG_ERROR_NO_MEMORY.
template <class Call>
owpg_status guarded(Call&& call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  }
}

// The status of a host report that is not Ok.
owpg_status statusOf(const Report& report);

// Opens the filter module for this library: PIXWRIGHT_FILTER_PATH, then
// beside the library, then where pixwright would look.
owpg_status openFilterHost(std::unique_ptr<FilterHost>& host);

// Copies the fields of a caller's options struct that its version of the
// header knows over the defaults (every field 0); the rest keep them.
template <class Options>
Options optionsOrDefaults(const Options* given) {
  Options options{};
  options.struct_size = sizeof options;
  if (given == nullptr) return options;
  std::memcpy(&options, given, std::min(given->struct_size, sizeof options));
  options.struct_size = sizeof options;
  return options;
}

}  // namespace host::capi
