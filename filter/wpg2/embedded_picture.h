// SPDX-License-Identifier: MIT
// Pictures embedded in version-2 pictures, drawn into the box of the last
// object capsule.
#pragma once

#include <cstdint>

#include "filter/gen/limits.h"
#include "platform/graphics/api/flat.h"

namespace glib {

class WPG2;

// The host's format identifier for a capsule's format code; 0xFFFFFFFF for
// codes without one.
std::uint32_t embeddedFormatId(std::uint8_t code);

// Draws the whole image into the loader's capsule box.
void drawIntoCapsule(WPG2& loader, GpImage* image);

// Loads size bytes of version-2 records (optionally behind their own prefix)
// as a picture of their own and draws it into the loader's capsule box.
void drawEmbeddedWpg2(WPG2& loader, const std::uint8_t* data, std::uint32_t size);

}  // namespace glib
