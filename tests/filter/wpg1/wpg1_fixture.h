// SPDX-License-Identifier: MIT
// Version-1 fixtures: a picture built record by record, loaded by the
// interpreter straight from memory, and what it recorded, as text lines and
// as rendered pixels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/stream/vmem_stream.h"
#include "filter/wpg1/wpg1.h"
#include "tests/support/bytes.h"
#include "tests/support/loaded_picture.h"
#include "tests/support/pixels.h"
#include "tests/support/wpg_builder.h"

namespace wpg1test {

using wpgtest::Bytes;
using wpgtest::cat;
using wpgtest::colorDistance;
using wpgtest::rgbt;
using wpgtest::words;
using Loaded = wpgtest::LoadedPicture;
using Point = std::pair<int, int>;
using W = glib::WPG1;

// Data pieces.
// A point count, then the points (signed 16-bit x, y).
Bytes pointList(std::initializer_list<Point> points);

// The 22 bytes of a GraphicsTextAttributes record.
Bytes textAttributes(std::uint16_t height, std::uint16_t fontId, std::uint8_t hAlign,
                     std::uint8_t vAlign, std::uint8_t colorIndex);

// A picture: the prefix and a StartWPG of the given extent, then records;
// bytes() adds the EndWPG record.
class Picture {
 public:
  explicit Picture(std::uint16_t width = 100, std::uint16_t height = 100);
  explicit Picture(wpgtest::Wpg1File head) : file_(std::move(head)) {}

  Picture& rec(std::uint8_t type, const Bytes& data,
               wpgtest::LengthForm form = wpgtest::LengthForm::Auto);
  Picture& fill(std::uint8_t style, std::uint8_t colorIndex);
  Picture& line(std::uint8_t style, std::uint8_t colorIndex, std::uint16_t width);
  Picture& rectangle(int x, int y, int w, int h);
  Picture& polygon(std::initializer_list<Point> points);
  // Ellipse: centre, radii, angles, flags.
  Picture& ellipse(int cx, int cy, int rx, int ry, int start, int end, int flags);
  // A CompoundPolygon whose extent covers exactly the next `bytesAfter`
  // bytes of records (its finish runs after the record ending there).
  Picture& compound(std::uint32_t bytesAfter);
  Picture& text(int x, int y, const std::string& s);

  // Size in bytes of what the given record would take (header included).
  static std::uint32_t recordSize(const Bytes& data);

  Bytes bytes() const;
  wpgtest::Wpg1File& file() { return file_; }

 private:
  wpgtest::Wpg1File file_;
};

// True when text holds every one of the parts.
bool hasAll(const std::string& text, std::initializer_list<std::string> parts);

}  // namespace wpg1test
