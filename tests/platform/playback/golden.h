// SPDX-License-Identifier: MIT
// Golden images of the platform's renderings: reviewed PNGs in golden/,
// compared with wpgtest::MatchesGolden (tests/support/pixels.h).
#pragma once

#include <string>

#include "tests/platform/graphics/picture_helpers.h"

namespace gfxtest {

using wpgtest::MatchesGolden;

// The path of the golden image called name.
inline std::string golden(const std::string& name) {
  return "tests/platform/playback/golden/" + name + ".png";
}

}  // namespace gfxtest
