// SPDX-License-Identifier: MIT
// Version-2 fixtures: a picture built record by record, loaded by the
// interpreter straight from memory, and what it recorded as text lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/wpg2/wpg2.h"
#include "tests/support/bytes.h"
#include "tests/support/loaded_picture.h"
#include "tests/support/pixels.h"
#include "tests/support/wpg_builder.h"

namespace wpg2test {

using wpgtest::Bytes;
using wpgtest::cat;
using wpgtest::hex;
using wpgtest::kFirstRecord;
using wpgtest::load;
using wpgtest::near;
using wpgtest::rgbt;
using Loaded = wpgtest::LoadedPicture;
using Point = std::pair<int, int>;

constexpr std::uint8_t kDraw = glib::WPG2::kDrawingClass;
constexpr std::uint16_t kFill = glib::WPG2::kFlagFill;
constexpr std::uint16_t kClosed = glib::WPG2::kFlagClosed;
constexpr std::uint16_t kFrame = glib::WPG2::kFlagFrame;

// Data pieces.
Bytes flagsOnly(std::uint16_t flags);        // an attribute block of flags alone
Bytes points(std::initializer_list<Point>);  // 16-bit x, y pairs

// A picture: the prefix and a start record of the given extent, then drawing
// records of class 4, then the end record added by bytes().
class Picture {
 public:
  explicit Picture(int x1 = 0, int y1 = 0, int x2 = 100, int y2 = 100);
  explicit Picture(wpgtest::Wpg2File head) : file_(std::move(head)) {}

  Picture& rec(std::uint8_t type, const Bytes& data, std::uint32_t members = 0);
  Picture& penColor(std::uint32_t argb);
  Picture& penWidth(std::uint16_t width);
  Picture& brushColor(std::uint32_t argb);
  // A filled background over the extent, so rendered pictures map 1:1.
  Picture& background(std::uint32_t argb, int x1, int y1, int x2, int y2);
  Picture& rectangle(std::uint16_t flags, Point a, Point b);
  Picture& polyline(std::uint16_t flags, std::initializer_list<Point> pts);

  Bytes bytes() const;  // with the end record

  wpgtest::Wpg2File& file() { return file_; }

 private:
  wpgtest::Wpg2File file_;
};

// Pixel at x, y of a raster of the given width, as 0xAARRGGBB.
inline std::uint32_t at(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
  return wpgtest::pixelAt(pixels, width, x, y);
}

}  // namespace wpg2test
