// SPDX-License-Identifier: MIT
// Telling the host that part of a picture was left out, and why, without
// failing the load: the text goes into the picture itself as a comment
// (GdipComment), which playback ignores and a host reads back as a warning.
// Comments of a picture drawn into another go with it, so what an embedded
// picture left out reaches the host too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/objects.h"

namespace glib {

// Records "what" on the picture graphics records into; nothing before a
// start record (graphics null), where nothing could be drawn either.
void noteLeftOut(platform::graphics::Graphics* graphics, const std::string& what);

// The text for a bitmap left out because the picture's bitmaps would pass
// their pixel budget.
std::string bitmapBeyondBudget(const char* kind, std::uint32_t width, std::uint32_t height);

}  // namespace glib
