// One progress report to the host's function.
#pragma once

#include <cstdint>

#include "filter/boundary/host_records.h"

namespace glib {

// Reports current of total with message through callback; true to go on.
// Without a callback there is nothing to ask and the answer is true.
bool reportProgress(ProgressCallback callback, std::uintptr_t user, std::uint32_t total,
                    std::int32_t current, const char* message);

}  // namespace glib
