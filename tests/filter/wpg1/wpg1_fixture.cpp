// SPDX-License-Identifier: MIT
#include "tests/filter/wpg1/wpg1_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/graphics/dump.h"
#include "platform/playback/playback.h"

namespace wpg1test {

Bytes pointList(std::initializer_list<Point> points) {
  Bytes b;
  wpgtest::u16(b, static_cast<std::uint16_t>(points.size()));
  for (const auto& [x, y] : points) {
    wpgtest::i16(b, static_cast<std::int16_t>(x));
    wpgtest::i16(b, static_cast<std::int16_t>(y));
  }
  return b;
}

Bytes textAttributes(std::uint16_t height, std::uint16_t fontId, std::uint8_t hAlign,
                     std::uint8_t vAlign, std::uint8_t colorIndex) {
  Bytes b(22, 0);
  b[2] = static_cast<std::uint8_t>(height);
  b[3] = static_cast<std::uint8_t>(height >> 8);
  b[14] = static_cast<std::uint8_t>(fontId);
  b[15] = static_cast<std::uint8_t>(fontId >> 8);
  b[17] = hAlign;
  b[18] = vAlign;
  b[19] = colorIndex;
  return b;
}

Picture::Picture(std::uint16_t width, std::uint16_t height) { file_.start(width, height); }

Picture& Picture::rec(std::uint8_t type, const Bytes& data, wpgtest::LengthForm form) {
  file_.record(type, data, form);
  return *this;
}

Picture& Picture::fill(std::uint8_t style, std::uint8_t colorIndex) {
  return rec(W::kFillAttributes, Bytes{style, colorIndex});
}

Picture& Picture::line(std::uint8_t style, std::uint8_t colorIndex, std::uint16_t width) {
  return rec(W::kLineAttributes, cat({Bytes{style, colorIndex}, words({width})}));
}

Picture& Picture::rectangle(int x, int y, int w, int h) {
  return rec(W::kRectangle, words({x, y, w, h}));
}

Picture& Picture::polygon(std::initializer_list<Point> points) {
  return rec(W::kPolygon, pointList(points));
}

Picture& Picture::ellipse(int cx, int cy, int rx, int ry, int start, int end, int flags) {
  return rec(W::kEllipse, words({cx, cy, rx, ry, 0, start, end, flags}));
}

Picture& Picture::compound(std::uint32_t bytesAfter) {
  // The finish comes once the stream stands at extent field + v - 8; the
  // record's data is the 4-byte field, so v = 4 + bytesAfter + 8.
  Bytes data;
  wpgtest::u32(data, 4 + bytesAfter + 8);
  return rec(W::kCompoundPolygon, data);
}

Picture& Picture::text(int x, int y, const std::string& s) {
  Bytes data = words({static_cast<int>(s.size()), x, y});
  wpgtest::text(data, s);
  return rec(W::kGraphicsText, data);
}

std::uint32_t Picture::recordSize(const Bytes& data) {
  const std::size_t n = data.size();
  return static_cast<std::uint32_t>(1 + (n < 0xFF ? 1 : n < 0x8000 ? 3 : 5) + n);
}

Bytes Picture::bytes() const {
  wpgtest::Wpg1File copy = file_;
  copy.end();
  return copy.bytes();
}

bool hasAll(const std::string& text, std::initializer_list<std::string> parts) {
  return std::all_of(parts.begin(), parts.end(),
                     [&](const std::string& p) { return text.find(p) != std::string::npos; });
}

}  // namespace wpg1test
