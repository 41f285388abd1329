// SPDX-License-Identifier: MIT
// GetFileInfo over a memory source: the prefix checks and both getInfo paths.
#include <cstdlib>

#include "filter/boundary/requests.h"
#include "tests/support/wpg_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (std::size_t{1} << 24)) return 0;
  wpgtest::HostFixture host(wpgtest::Bytes(data, data + size));
  glib::WPGInfo* info = nullptr;
  GetFileInfo("", host.context(), &info);
  // The record is the host's on every path.
  if (info == nullptr) std::abort();
  delete info;
  return 0;
}
