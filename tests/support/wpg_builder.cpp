// SPDX-License-Identifier: MIT
#include "tests/support/wpg_builder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace wpgtest {

void u8(Bytes& b, std::uint8_t v) { b.push_back(v); }
void u16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void u32(Bytes& b, std::uint32_t v) {
  u16(b, static_cast<std::uint16_t>(v));
  u16(b, static_cast<std::uint16_t>(v >> 16));
}
void i16(Bytes& b, std::int16_t v) { u16(b, static_cast<std::uint16_t>(v)); }
void i32(Bytes& b, std::int32_t v) { u32(b, static_cast<std::uint32_t>(v)); }
void f32(Bytes& b, float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  u32(b, bits);
}
void bytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }
void text(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

Bytes le(std::initializer_list<std::uint8_t> values) { return Bytes(values); }

void varLength(Bytes& b, std::uint32_t value, LengthForm form) {
  if (form == LengthForm::Auto)
    form = value < 0xFF     ? LengthForm::OneByte
           : value < 0x8000 ? LengthForm::ThreeBytes
                            : LengthForm::FiveBytes;
  switch (form) {
    case LengthForm::OneByte:
      if (value >= 0xFF) throw std::invalid_argument("value too large for one byte");
      u8(b, static_cast<std::uint8_t>(value));
      return;
    case LengthForm::ThreeBytes:
      if (value >= 0x8000) throw std::invalid_argument("value too large for a word");
      u8(b, 0xFF);
      u16(b, static_cast<std::uint16_t>(value));
      return;
    case LengthForm::FiveBytes:
      if (value > 0x7FFFFFFF) throw std::invalid_argument("value too large for two words");
      u8(b, 0xFF);
      u16(b, static_cast<std::uint16_t>(0x8000 | (value >> 16)));
      u16(b, static_cast<std::uint16_t>(value & 0xFFFF));
      return;
    case LengthForm::Auto: break;
  }
}

Bytes prefix(std::uint8_t major, std::uint8_t minor, std::uint32_t dataOffset, std::uint16_t key,
             std::uint8_t fileType) {
  Bytes b = {0xFF, 'W', 'P', 'C'};
  u32(b, dataOffset);
  u8(b, 1);  // product type
  u8(b, fileType);
  u8(b, major);
  u8(b, minor);
  u16(b, key);
  u16(b, 0);
  return b;
}

Wpg1File& Wpg1File::record(std::uint8_t type, const Bytes& data, LengthForm form) {
  u8(data_, type);
  varLength(data_, static_cast<std::uint32_t>(data.size()), form);
  wpgtest::bytes(data_, data);
  return *this;
}

Wpg1File& Wpg1File::start(std::uint16_t width, std::uint16_t height) {
  Bytes d = {0x01, 0x00};
  u16(d, width);
  u16(d, height);
  return record(15, d);
}

Wpg1File& Wpg1File::end() { return record(16, {}); }

Wpg1File& Wpg1File::raw(const Bytes& more) {
  wpgtest::bytes(data_, more);
  return *this;
}

Wpg2File& Wpg2File::record(std::uint8_t cls, std::uint8_t type, const Bytes& data,
                           std::uint32_t extension, LengthForm form) {
  u8(data_, cls);
  u8(data_, type);
  varLength(data_, extension);
  varLength(data_, static_cast<std::uint32_t>(data.size()), form);
  wpgtest::bytes(data_, data);
  return *this;
}

Wpg2File& Wpg2File::start(std::uint16_t xUnits, std::uint16_t yUnits, std::int32_t x1,
                          std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t precision,
                          std::uint8_t cls) {
  Bytes d;
  u16(d, xUnits);
  u16(d, yUnits);
  u8(d, precision);
  for (std::int32_t v : {x1, y1, x2, y2}) {
    if (precision == 1) {
      u16(d, 0);  // fraction, skipped by the reader
      i16(d, static_cast<std::int16_t>(v));
    } else {
      i16(d, static_cast<std::int16_t>(v));
    }
  }
  return record(cls, 1, d);
}

Wpg2File& Wpg2File::end(std::uint8_t cls) { return record(cls, 2, {}); }

Wpg2File& Wpg2File::raw(const Bytes& more) {
  wpgtest::bytes(data_, more);
  return *this;
}

std::string tempDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("owpg-test-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same (reused) id would
    // hand this one its files, FIFOs and folders.
    fs::remove_all(path);
    fs::create_directories(path);
    return path.string();
  }();
  return dir;
}

std::string writeTempFile(const Bytes& data, const std::string& name) {
  const std::string path = tempDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

HostFixture::HostFixture() {
  context_.layers.growStep = 4;
  context_.message = &message_;
  context_.services = &services_;
}

HostFixture::HostFixture(const Bytes& memory) : HostFixture() {
  memory_ = memory;
  // An empty block leaves memorySize 0, which means: read the named file.
  context_.memoryData = memory_.empty() ? nullptr : memory_.data();
  context_.memorySize = static_cast<std::uint32_t>(memory_.size());
}

HostFixture::~HostFixture() {
  for (std::uint32_t i = 0; i < context_.layers.count; ++i) {
    auto* layer = static_cast<glib::LayerRecord*>(context_.layers.items[i]);
    // The host owns the picture a layer carries.
    delete layer->raster.image;
    layer->raster.image = nullptr;
    delete layer;
  }
  std::free(static_cast<void*>(context_.layers.items));
}

void HostFixture::setProgress(glib::ProgressCallback callback, std::uintptr_t userValue) {
  context_.progress = callback;
  context_.userValue = userValue;
}

void HostFixture::setDecoder(glib::PictureDecoder* decoder) { services_.pictureDecoder = decoder; }

glib::LayerRecord* HostFixture::layer(std::uint32_t i) const {
  if (i >= context_.layers.count) return nullptr;
  return static_cast<glib::LayerRecord*>(context_.layers.items[i]);
}

Bytes wpg1Bitmap(std::uint16_t width, std::uint16_t height, std::uint16_t depth,
                 const Bytes& coded) {
  Bytes b;
  u16(b, width);
  u16(b, height);
  u16(b, depth);
  zeros(b, 4);
  bytes(b, coded);
  return b;
}

Bytes wpg1BitmapType2(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                      std::uint16_t width, std::uint16_t height, std::uint16_t depth,
                      const Bytes& coded) {
  Bytes b;
  zeros(b, 2);
  i16(b, x1);
  i16(b, y1);
  i16(b, x2);
  i16(b, y2);
  bytes(b, wpg1Bitmap(width, height, depth, coded));
  return b;
}

Bytes wpg2BitmapData(std::uint16_t width, std::uint16_t height, std::uint8_t depthCode,
                     std::uint8_t compression, const Bytes& rows) {
  Bytes b;
  u16(b, width);
  u16(b, height);
  u8(b, depthCode);
  u8(b, compression);
  bytes(b, rows);
  return b;
}

// A variable group: code, subcode, the size of the rest, data, that size
// again, subcode, code.
static Bytes wpGroup(std::uint8_t code, std::uint8_t subcode, const Bytes& data) {
  const auto size = static_cast<std::uint16_t>(data.size() + 4);
  Bytes b{code, subcode};
  u16(b, size);
  bytes(b, data);
  u16(b, size);
  u8(b, subcode);
  u8(b, code);
  return b;
}

Bytes wpFontChange(std::uint16_t newSize) {
  Bytes data(31, 0);
  data[28] = static_cast<std::uint8_t>(newSize & 0xFF);
  data[29] = static_cast<std::uint8_t>(newSize >> 8);
  return wpGroup(0xD1, 0x01, data);
}

Bytes wpFillColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  Bytes data(36, 0);
  data[8] = 1;  // the fill's style word, 1 in the real group
  data[10] = red;
  data[11] = green;
  data[12] = blue;
  return wpGroup(0xD1, 0x05, data);
}

Bytes wpAttribute(bool on, std::uint8_t attribute) {
  const std::uint8_t code = on ? 0xC3 : 0xC4;
  return {code, attribute, code};
}

}  // namespace wpgtest
