// SPDX-License-Identifier: MIT
// The version-2 text data parser: the input is the body of one text data
// record, placed after a start record and a text line record, so every byte
// reaches the function-code parser and the font and string calls.
#include "fuzz/load_target.h"

namespace {

constexpr std::uint8_t kDrawingClass = 4;
constexpr std::uint8_t kTextLine = 28;
constexpr std::uint8_t kTextData = 15;

wpgtest::Bytes textLineBody() {
  wpgtest::Bytes body;
  wpgtest::u16(body, 0);    // attribute flags: none of the optional fields
  wpgtest::u16(body, 0);    // not used
  wpgtest::i16(body, 100);  // origin x
  wpgtest::i16(body, 900);  // origin y
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (std::size_t{1} << 20)) return 0;
  wpgtest::Wpg2File file;
  file.start()
      .record(kDrawingClass, kTextLine, textLineBody())
      .record(kDrawingClass, kTextData, wpgtest::Bytes(data, data + size))
      .end();
  wpgtest::HostFixture host(file.bytes());
  fuzzing::load(host);
  return 0;
}
