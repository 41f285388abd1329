// SPDX-License-Identifier: MIT
#include "tests/support/bytes.h"

namespace wpgtest {

Bytes words(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) u16(b, static_cast<std::uint16_t>(v));
  return b;
}

Bytes word(std::uint16_t value) {
  Bytes b;
  u16(b, value);
  return b;
}

Bytes dword(std::uint32_t value) {
  Bytes b;
  u32(b, value);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Bytes rgbt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency) {
  return Bytes{r, g, b, transparency};
}

}  // namespace wpgtest
