// SPDX-License-Identifier: MIT
// Status texts, this thread's last error, the version and the blocks the
// library hands out.
#include <cstdlib>
#include <string>

#include "host/capi/picture.h"

namespace host::capi {
namespace {

// Each thread sees the detail of its own last call.
thread_local std::string lastError;

}  // namespace

owpg_status fail(owpg_status status, std::string detail) {
  lastError = std::move(detail);
  return status;
}

owpg_status succeed() {
  lastError.clear();
  return OWPG_OK;
}

owpg_status statusOf(const Report& report) {
  switch (report.outcome) {
    case Outcome::Ok: return OWPG_OK;
    case Outcome::Unreadable: return OWPG_ERROR_UNREADABLE;
    case Outcome::Damaged: return report.notWpg ? OWPG_ERROR_NOT_WPG : OWPG_ERROR_DAMAGED;
    case Outcome::NotWpg: return OWPG_ERROR_NOT_WPG;
    case Outcome::Unsupported: return OWPG_ERROR_UNSUPPORTED;
    case Outcome::Cancelled: return OWPG_ERROR_CANCELLED;
    case Outcome::Failed: return report.outOfMemory ? OWPG_ERROR_NO_MEMORY : OWPG_ERROR_FAILED;
  }
  return OWPG_ERROR_FAILED;
}

}  // namespace host::capi

extern "C" {

const char* owpg_strerror(owpg_status status) {
  switch (status) {
    case OWPG_OK: return "success";
    case OWPG_ERROR_UNREADABLE: return "the file cannot be read";
    case OWPG_ERROR_NOT_WPG: return "the file is not a WPG picture";
    case OWPG_ERROR_DAMAGED: return "the WPG picture is damaged";
    case OWPG_ERROR_UNSUPPORTED:
      return "a kind of WPG picture that cannot be read (encrypted, or another version)";
    case OWPG_ERROR_CANCELLED: return "cancelled";
    case OWPG_ERROR_NO_MEMORY: return "out of memory";
    case OWPG_ERROR_TOO_LARGE: return "the output is beyond the pixel limit";
    case OWPG_ERROR_INVALID: return "invalid argument";
    case OWPG_ERROR_NO_FILTER: return "the WPG filter module cannot be loaded";
    case OWPG_ERROR_FAILED: return "the picture cannot be rendered";
    case OWPG_ERROR_LIMIT: return "drawing would take more work or time than the limits allow";
  }
  return "unknown status";
}

const char* owpg_last_error(void) { return host::capi::lastError.c_str(); }

const char* owpg_version(void) { return OWPG_VERSION; }

void owpg_free(void* block) { std::free(block); }

}  // extern "C"
