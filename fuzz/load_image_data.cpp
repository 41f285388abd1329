// SPDX-License-Identifier: MIT
// LoadImageData over a memory source: the whole filter, both interpreters,
// every record handler and the bitmap decoders.
#include <cstdlib>

#include "fuzz/load_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzing::usableInput(size)) return 0;
  wpgtest::HostFixture host(wpgtest::Bytes(data, data + size));
  const glib::ResultCode result = fuzzing::load(host);
  // A success appends exactly one layer; a failure leaves the list alone.
  if ((result == glib::RCOK) != (host.layerCount() == 1)) std::abort();
  return 0;
}
