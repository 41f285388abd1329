// SPDX-License-Identifier: MIT
// The two exceptions the containers throw. Nothing in the filter catches
// them: they reach the host through the export that was running.
#pragma once

#include <cstdint>

namespace gen {

// Never thrown itself; catching it catches both kinds.
struct genlib_error {};

// An element block could not be allocated.
struct genlib_out_of_memory : genlib_error {};

// An index access met an index at or beyond the count.
struct genlib_out_of_range : genlib_error {
  genlib_out_of_range(std::uint32_t i, std::uint32_t n) : index(i), count(n) {}
  std::uint32_t index;
  std::uint32_t count;
};

}  // namespace gen
