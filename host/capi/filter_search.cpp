// SPDX-License-Identifier: MIT
// Finding the filter module from inside a library that any program may load.
#include <dlfcn.h>

#include <cstdlib>

#include "host/capi/picture.h"
#include "host/lib/filter_locator.h"

namespace host::capi {
namespace {

// The folder this library was loaded from, or empty.
std::string libraryFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&owpg_version), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  const std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

owpg_status openFilterHost(std::unique_ptr<FilterHost>& host) {
  std::string explicitPath;
  const char* variable = std::getenv(kFilterPathVariable);
  if (variable == nullptr || *variable == '\0') {
    for (const std::string& candidate : filterCandidatesBesideLibrary(libraryFolder())) {
      explicitPath = locateFilter(candidate);
      if (!explicitPath.empty()) break;
    }
  }
  std::string error;
  host = FilterHost::open(explicitPath, error);
  if (!host) return fail(OWPG_ERROR_NO_FILTER, error);
  return OWPG_OK;
}

}  // namespace host::capi
