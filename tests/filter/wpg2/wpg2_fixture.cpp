// SPDX-License-Identifier: MIT
#include "tests/filter/wpg2/wpg2_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/graphics/dump.h"
#include "platform/playback/playback.h"

namespace wpg2test {

Bytes flagsOnly(std::uint16_t flags) {
  Bytes b;
  wpgtest::u16(b, flags);
  return b;
}

Bytes points(std::initializer_list<Point> pts) {
  Bytes b;
  for (auto [x, y] : pts) {
    wpgtest::i16(b, static_cast<std::int16_t>(x));
    wpgtest::i16(b, static_cast<std::int16_t>(y));
  }
  return b;
}

namespace {
Bytes rgbtOf(std::uint32_t argb) {
  return rgbt(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
              static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(255 - (argb >> 24)));
}
}  // namespace

Picture::Picture(int x1, int y1, int x2, int y2) : file_(wpgtest::prefix(2, 0)) {
  file_.start(1200, 1200, x1, y1, x2, y2);
}

Picture& Picture::rec(std::uint8_t type, const Bytes& data, std::uint32_t members) {
  file_.record(kDraw, type, data, members);
  return *this;
}

Picture& Picture::penColor(std::uint32_t argb) { return rec(glib::WPG2::kPenColor, rgbtOf(argb)); }

Picture& Picture::penWidth(std::uint16_t width) {
  Bytes d;
  wpgtest::u16(d, width);
  wpgtest::u16(d, width);
  return rec(glib::WPG2::kPenSize, d);
}

Picture& Picture::brushColor(std::uint32_t argb) {
  return rec(glib::WPG2::kBrushColor, cat({{0}, rgbtOf(argb)}));
}

Picture& Picture::background(std::uint32_t argb, int x1, int y1, int x2, int y2) {
  brushColor(argb);
  rectangle(kFill, {x1, y1}, {x2, y2});
  return *this;
}

Picture& Picture::rectangle(std::uint16_t flags, Point a, Point b) {
  return rec(glib::WPG2::kRectangle, cat({flagsOnly(flags), points({a, b})}));
}

Picture& Picture::polyline(std::uint16_t flags, std::initializer_list<Point> pts) {
  Bytes d = flagsOnly(flags);
  wpgtest::u16(d, static_cast<std::uint16_t>(pts.size()));
  wpgtest::bytes(d, points(pts));
  return rec(glib::WPG2::kPolyline, d);
}

Bytes Picture::bytes() const {
  wpgtest::Wpg2File copy = file_;
  copy.end();
  return copy.bytes();
}

}  // namespace wpg2test
