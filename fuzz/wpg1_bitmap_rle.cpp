// SPDX-License-Identifier: MIT
// The version-1 run-length decoder, straight from bytes.
#include "fuzz/bitmap_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::BitmapInput input;
  if (!fuzzing::readBitmapInput(data, size, input)) return 0;
  glib::CodeReader reader(input.code, (input.flags & 1) ? 0xFF : 0x00);
  glib::wpg1::decodeBitmapRle(reader, input.target());
  return 0;
}
