// SPDX-License-Identifier: MIT
// CheckImageFormat2 on a memory stream, as a host tests candidate data.
#include <cstdlib>
#include <vector>

#include "filter/boundary/registration.h"
#include "filter/stream/vmem_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (std::size_t{1} << 24)) return 0;
  std::vector<std::uint8_t> copy(data, data + size);
  VMemStream stream(copy.data(), static_cast<std::uint32_t>(copy.size()));
  const glib::ResultCode result = CheckImageFormat2(&stream);
  if (result != glib::RCOK && result != glib::NSUP && result != glib::BADI) std::abort();
  return 0;
}
