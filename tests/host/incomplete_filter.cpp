// SPDX-License-Identifier: MIT
// A module that exports only the registration function: loading it as a
// filter must fail with the name of the first export it lacks.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint32_t GetFilterInfo(std::uint32_t,
                                                                              void*) {
  return 0x52434F4B;
}
