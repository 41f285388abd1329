// SPDX-License-Identifier: MIT
// Generated pictures of n figures for the record-loop benchmarks: ordinary
// records of each version (rectangles and polylines with an occasional
// attribute change) spread over an 8 x 8 inch picture.
#pragma once

#include <cstdint>

#include "tests/support/wpg_builder.h"

namespace bench {

wpgtest::Bytes version1Figures(std::uint32_t figures);
wpgtest::Bytes version2Figures(std::uint32_t figures);
// The version-2 figures with the brushes clip art uses: solid, hatched (a
// few styles and colours), linear and path gradients, in turns.
wpgtest::Bytes version2PaintedFigures(std::uint32_t figures);

}  // namespace bench
