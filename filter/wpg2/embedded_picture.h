// SPDX-License-Identifier: MIT
// Pictures embedded in version-2 pictures: the host's format identifiers of
// their capsules' codes, and the limits they are drawn within
// (filter/gen/limits.h).
#pragma once

#include <cstdint>

#include "filter/gen/limits.h"

namespace glib {

// The host's format identifier for a capsule's format code; 0xFFFFFFFF for
// codes without one.
std::uint32_t embeddedFormatId(std::uint8_t code);

}  // namespace glib
