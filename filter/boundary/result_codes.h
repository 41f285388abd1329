// SPDX-License-Identifier: MIT
// Results of the four exports: four ASCII letters, most significant first.
#pragma once

#include <cstdint>

namespace glib {

enum ResultCode : std::uint32_t {
  RCOK = 0x52434F4B,  // success
  BADI = 0x42414449,  // not a readable WPG picture
  NSUP = 0x4E535550,  // no signature in the search window
  UNSF = 0x554E5346,  // a WPG kind this filter does not read
  MISS = 0x4D495353,  // the named file could not be opened
  WERR = 0x57455252,  // a source could not be opened for writing
};

// The format identifier: 0x80, 'W', 'P', 'G' read most significant first.
inline constexpr std::uint32_t kWpgFormatId = 0x80575047;

}  // namespace glib
