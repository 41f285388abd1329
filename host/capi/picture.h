// SPDX-License-Identifier: MIT
// What an owpg_picture handle holds, and how the C calls report their
// outcome (a status, and this thread's detail text).
#pragma once

#include <memory>
#include <string>

#include "host/capi/include/owpg/owpg.h"
#include "host/lib/filter_host.h"
#include "host/lib/layer.h"

struct owpg_picture {
  // Declared first, so the module is unloaded after the layer it made.
  std::unique_ptr<host::FilterHost> host;
  std::unique_ptr<host::Layer> layer;
  owpg_info info{};
};

namespace host::capi {

// Records detail as this thread's last error and returns status.
owpg_status fail(owpg_status status, std::string detail);
// Clears this thread's last error and returns OWPG_OK.
owpg_status succeed();

// The status of a host report that is not Ok.
owpg_status statusOf(const Report& report);

// Opens the filter module for this library: PIXWRIGHT_FILTER_PATH, then
// beside the library, then where pixwright would look.
owpg_status openFilterHost(std::unique_ptr<FilterHost>& host);

}  // namespace host::capi
