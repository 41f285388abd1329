// SPDX-License-Identifier: MIT
// The version-2 row decoders (run-length and plain), straight from bytes.
#include "fuzz/bitmap_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::BitmapInput input;
  if (!fuzzing::readBitmapInput(data, size, input)) return 0;
  glib::CodeReader reader(input.code, (input.flags & 1) ? 0xFF : 0x00);
  if (input.flags & 2) {
    glib::wpg2::decodePlainRows(reader, input.target());
  } else {
    glib::wpg2::decodeBitmapRle(reader, input.target());
  }
  return 0;
}
