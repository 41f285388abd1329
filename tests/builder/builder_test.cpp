// SPDX-License-Identifier: MIT
// The builder frames records the way both readers expect; every fixture in
// the tree depends on these bytes.
#include "tests/support/wpg_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "filter/stream/vmem_stream.h"

namespace {

using wpgtest::Bytes;
using wpgtest::LengthForm;

// The readers' rule for a 1-, 3- or 5-byte value.
std::uint32_t readVar(VStream& s) {
  const std::uint8_t b = s.readByte();
  if (b != 0xFF) return b;
  const std::uint16_t w = s.readWord();
  if (w < 0x8000) return w;
  return static_cast<std::uint32_t>(w & 0x7FFF) << 16 | s.readWord();
}

TEST(Builder, VariableLengthsInEveryForm) {
  struct Case {
    std::uint32_t value;
    LengthForm form;
    Bytes expected;
  };
  const Case cases[] = {
      {0, LengthForm::Auto, {0x00}},
      {0xFE, LengthForm::Auto, {0xFE}},
      {0xFF, LengthForm::Auto, {0xFF, 0xFF, 0x00}},
      {0x7FFF, LengthForm::Auto, {0xFF, 0xFF, 0x7F}},
      {0x8000, LengthForm::Auto, {0xFF, 0x00, 0x80, 0x00, 0x80}},
      {0x12345678, LengthForm::Auto, {0xFF, 0x34, 0x92, 0x78, 0x56}},
      {5, LengthForm::ThreeBytes, {0xFF, 0x05, 0x00}},
      {5, LengthForm::FiveBytes, {0xFF, 0x00, 0x80, 0x05, 0x00}},
  };
  for (const Case& c : cases) {
    Bytes b;
    wpgtest::varLength(b, c.value, c.form);
    EXPECT_EQ(b, c.expected) << c.value;
    VMemStream s(b.data(), static_cast<std::uint32_t>(b.size()));
    EXPECT_EQ(readVar(s), c.value);
    EXPECT_FALSE(s.eof());
  }
  Bytes b;
  EXPECT_THROW(wpgtest::varLength(b, 0xFF, LengthForm::OneByte), std::invalid_argument);
  EXPECT_THROW(wpgtest::varLength(b, 0x8000, LengthForm::ThreeBytes), std::invalid_argument);
}

TEST(Builder, PrefixAndRecords) {
  EXPECT_EQ(wpgtest::prefix(2, 7, 0x20, 0x0102, 21),
            (Bytes{0xFF, 'W', 'P', 'C', 0x20, 0, 0, 0, 1, 21, 2, 7, 0x02, 0x01, 0, 0}));

  const Bytes v1 = wpgtest::Wpg1File().start(2400, 1200).record(3, Bytes(300, 9)).end().bytes();
  ASSERT_EQ(v1.size(), 16 + 8 + 1 + 3 + 300 + 2u);
  EXPECT_EQ(Bytes(v1.begin() + 16, v1.begin() + 24), (Bytes{15, 6, 1, 0, 0x60, 0x09, 0xB0, 0x04}));
  EXPECT_EQ(Bytes(v1.begin() + 24, v1.begin() + 28), (Bytes{3, 0xFF, 0x2C, 0x01}));
  EXPECT_EQ(Bytes(v1.end() - 2, v1.end()), (Bytes{16, 0}));

  const Bytes v2 =
      wpgtest::Wpg2File().start(1200, 1200, -1, 2, 3, 4, 1).record(4, 0x0E, {7}, 3).end().bytes();
  const Bytes start(v2.begin() + 16, v2.begin() + 16 + 4 + 21);
  EXPECT_EQ(start, (Bytes{0x0F, 1, 0, 21, 0xB0, 0x04, 0xB0, 0x04, 1, 0, 0, 0xFF, 0xFF,
                          0,    0, 2, 0,  0,    0,    3,    0,    0, 0, 4, 0}));
  EXPECT_EQ(Bytes(v2.begin() + 41, v2.begin() + 46), (Bytes{4, 0x0E, 3, 1, 7}));
  EXPECT_EQ(Bytes(v2.end() - 4, v2.end()), (Bytes{0x10, 2, 0, 0}));
}

TEST(Builder, TempFilesAndTheHostFixture) {
  const std::string path = wpgtest::writeTempFile({1, 2, 3}, "builder.bin");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            (Bytes{1, 2, 3}));

  wpgtest::HostFixture memory(Bytes{4, 5});
  EXPECT_EQ(memory->memorySize, 2u);
  EXPECT_EQ(memory->memoryData[1], 5);
  EXPECT_EQ(memory->message->count, 0u);
  EXPECT_EQ(memory.layerCount(), 0u);
  EXPECT_EQ(memory.layer(0), nullptr);
  memory->message->assign("Encrypted image");
  EXPECT_EQ(memory.message(), "Encrypted image");

  wpgtest::HostFixture byPath;
  EXPECT_EQ(byPath->memorySize, 0u);
  EXPECT_EQ(byPath->services->pictureDecoder, nullptr);
}

}  // namespace
