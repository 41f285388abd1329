// SPDX-License-Identifier: MIT
// Test-side construction of WPG files and host records. Tests build their
// fixtures here, byte by byte, so each test shows the bytes that matter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filter/boundary/host_records.h"
#include "filter/gen/string.h"

namespace wpgtest {

using Bytes = std::vector<std::uint8_t>;

// Little-endian appenders.
void u8(Bytes& b, std::uint8_t v);
void u16(Bytes& b, std::uint16_t v);
void u32(Bytes& b, std::uint32_t v);
void i16(Bytes& b, std::int16_t v);
void i32(Bytes& b, std::int32_t v);
void f32(Bytes& b, float v);
void bytes(Bytes& b, const Bytes& more);
void zeros(Bytes& b, std::size_t n);
void text(Bytes& b, const std::string& s);  // without a terminator

// Builds a Bytes from a list of small values: le({1, 2, 3}).
Bytes le(std::initializer_list<std::uint8_t> values);

// How a record length (or a version-2 member count) is written: chosen by
// its value, or forced into the 1-, 3- or 5-byte form.
enum class LengthForm { Auto, OneByte, ThreeBytes, FiveBytes };

// The 1/3/5-byte variable length of both versions. Auto picks the shortest
// form; forcing a form too small for the value is a test error (throws).
void varLength(Bytes& b, std::uint32_t value, LengthForm form = LengthForm::Auto);

// The 16-byte prefix: signature, data offset, product type 1, file type,
// versions, key, reserved 0.
Bytes prefix(std::uint8_t major = 1, std::uint8_t minor = 0, std::uint32_t dataOffset = 16,
             std::uint16_t key = 0, std::uint8_t fileType = 22);

// A version-1 file: the prefix, then records (type, length, data).
class Wpg1File {
 public:
  explicit Wpg1File(Bytes head = prefix(1, 0)) : data_(std::move(head)) {}

  Wpg1File& record(std::uint8_t type, const Bytes& data, LengthForm form = LengthForm::Auto);
  // StartWPG (15): two unused bytes, then width and height in 1/1200 inch.
  Wpg1File& start(std::uint16_t width = 1200, std::uint16_t height = 1200);
  // EndWPG (16), no data.
  Wpg1File& end();
  // Raw bytes appended as they are (a truncated record, junk).
  Wpg1File& raw(const Bytes& more);

  const Bytes& bytes() const { return data_; }

 private:
  Bytes data_;
};

// A version-2 file: the prefix, then records (class, type, member count,
// length, data).
class Wpg2File {
 public:
  explicit Wpg2File(Bytes head = prefix(2, 0)) : data_(std::move(head)) {}

  Wpg2File& record(std::uint8_t cls, std::uint8_t type, const Bytes& data,
                   std::uint32_t extension = 0, LengthForm form = LengthForm::Auto);
  // Start (type 1): units, precision, then the four corners (16-bit, or
  // 32-bit with the whole part in the high half when precision is 1).
  Wpg2File& start(std::uint16_t xUnits = 1200, std::uint16_t yUnits = 1200, std::int32_t x1 = 0,
                  std::int32_t y1 = 0, std::int32_t x2 = 1200, std::int32_t y2 = 1200,
                  std::uint8_t precision = 0, std::uint8_t cls = 0x0F);
  // End (type 2), no data.
  Wpg2File& end(std::uint8_t cls = 0x10);
  Wpg2File& raw(const Bytes& more);

  const Bytes& bytes() const { return data_; }

 private:
  Bytes data_;
};

// Bodies of the bitmap records, for fixtures that draw bitmaps.
// The bytes of a Bitmap record (type 11): width, height, depth, two unused
// words, then the coded data.
Bytes wpg1Bitmap(std::uint16_t width, std::uint16_t height, std::uint16_t depth,
                 const Bytes& coded);
// The bytes of a BitmapType2 record (type 20), placed in (x1, y1)-(x2, y2).
Bytes wpg1BitmapType2(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                      std::uint16_t width, std::uint16_t height, std::uint16_t depth,
                      const Bytes& coded);
// The bytes of a version-2 bitmap data record (type 14).
Bytes wpg2BitmapData(std::uint16_t width, std::uint16_t height, std::uint8_t depthCode,
                     std::uint8_t compression, const Bytes& rows);

// Word-processor (5.x) codes of version-1 type-2 text, in the layouts real
// files carry. A font change to newSize (3600ths of an inch, the old size
// 0), laid out as the 39 bytes of the one real group seen.
Bytes wpFontChange(std::uint16_t newSize);
// The fill colour group (44 bytes) giving red, green and blue.
Bytes wpFillColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Attribute on or off: code, attribute, code.
Bytes wpAttribute(bool on, std::uint8_t attribute);

// Writes data to a fresh file in this process's temporary directory and
// returns its path. Each name gets a directory of its own per process.
std::string writeTempFile(const Bytes& data, const std::string& name);
// The process's temporary directory (created on first use).
std::string tempDir();

// A HostContext as a host fills it for one request: the layer list, the
// message string and either a memory block or nothing (read by path). The
// fixture owns the layers the filter appends and releases them.
class HostFixture {
 public:
  HostFixture();
  // A memory source: the bytes are copied and stay alive with the fixture.
  explicit HostFixture(const Bytes& memory);
  ~HostFixture();
  HostFixture(const HostFixture&) = delete;
  HostFixture& operator=(const HostFixture&) = delete;

  glib::HostContext* context() { return &context_; }
  glib::HostContext& operator*() { return context_; }
  glib::HostContext* operator->() { return &context_; }

  // Sets the progress function and its user value.
  void setProgress(glib::ProgressCallback callback, std::uintptr_t userValue);
  // Installs a picture decoder (not owned) reached through the services.
  void setDecoder(glib::PictureDecoder* decoder);

  std::uint32_t layerCount() const { return context_.layers.count; }
  glib::LayerRecord* layer(std::uint32_t i) const;
  // The text the filter stored in the message string.
  std::string message() const { return message_.c_str(); }

 private:
  Bytes memory_;
  gen::basic_string<char> message_;
  glib::HostServices services_;
  glib::HostContext context_;
};

}  // namespace wpgtest
