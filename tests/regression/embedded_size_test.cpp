// SPDX-License-Identifier: MIT
// The largest picture embedded in a version-2 picture that is loaded: its
// bytes are copied out of the file before they are read, so the copy is
// bounded whatever a record's length claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/wpg2/embedded_picture.h"
#include "tests/support/loaded_picture.h"
#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;

constexpr std::uint8_t kDrawingClass = 4;
constexpr std::uint8_t kObjectCapsule = 33, kObjectImage = 18, kRectangle = 24;
constexpr std::uint8_t kUnhandled = 0x3C;
constexpr std::uint8_t kWpg2Data = 2;
constexpr std::size_t kPrefixBytes = 16;

// The records of a picture holding one filled rectangle, padded by an
// unhandled record to exactly size bytes.
Bytes embeddedRecords(std::size_t size) {
  const auto records = [](std::size_t padding) {
    wpgtest::Wpg2File f;
    f.start();
    Bytes rectangle = wpgtest::le({0x00, 0x20});  // attribute flags: filled
    for (std::int16_t v : {10, 10, 40, 40}) wpgtest::i16(rectangle, v);
    f.record(kDrawingClass, kRectangle, rectangle);
    f.record(kDrawingClass, kUnhandled, Bytes(padding, 0), 0, wpgtest::LengthForm::FiveBytes);
    f.end();
    return Bytes(f.bytes().begin() + kPrefixBytes, f.bytes().end());
  };
  const std::size_t frame = records(0).size();
  return records(size - frame);
}

Bytes pictureEmbedding(const Bytes& records) {
  Bytes capsule = wpgtest::le({0x00, 0x00});  // attribute flags
  for (std::int16_t v : {0, 0, 100, 100}) wpgtest::i16(capsule, v);
  wpgtest::u16(capsule, 1);  // one descriptor: version-2 records
  wpgtest::u8(capsule, kWpg2Data);
  wpgtest::zeros(capsule, 7);
  Bytes image;
  wpgtest::u16(image, 0);  // a value the image does not use
  wpgtest::bytes(image, records);
  wpgtest::Wpg2File f;
  f.start();
  f.record(kDrawingClass, kObjectCapsule, capsule);
  f.record(kDrawingClass, kObjectImage, image);
  f.end();
  return f.bytes();
}

TEST(RegressionEmbeddedSize, PicturesUpToTheLimitAreDrawnAndLargerOnesAreNot) {
  for (const auto& [size, drawn] :
       {std::pair{std::size_t{glib::kMaxEmbeddedPictureBytes}, true},
        std::pair{std::size_t{glib::kMaxEmbeddedPictureBytes} + 1, false}}) {
    const wpgtest::ExportedPicture got =
        wpgtest::loadExported(pictureEmbedding(embeddedRecords(size)));
    EXPECT_EQ(got.result, glib::RCOK) << size;
    ASSERT_EQ(got.layers, 1u) << size;
    EXPECT_EQ(got.ops("drawImage").size(), drawn ? 1u : 0u) << size;
  }
}

}  // namespace
