// SPDX-License-Identifier: MIT
// The shipped version-2 example: a small landscape that shows what the
// version-2 interpreter draws — gradients, hatches, dashed and rounded pens,
// Bezier hills, a spline, a pie and an open arc, a compound polygon with a
// hole, text in a named font, and a run-length coded bitmap.
//
// Units are 1200 per inch; the picture is 4 by 3 inches, y grows upwards.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "examples/byte_writer.h"
#include "examples/example_pictures.h"

namespace wpgexample {

namespace {

constexpr std::uint8_t kDrawing = 4;  // class of drawing records

// Flags of the object attribute block.
constexpr std::uint16_t kFill = 0x2000;
constexpr std::uint16_t kClosed = 0x4000;
constexpr std::uint16_t kFrame = 0x8000;

class Picture {
 public:
  // One record: class, type, member count, length, data.
  void record(std::uint8_t type, const Writer& data, std::uint32_t members = 0) {
    file.u8(kDrawing);
    file.u8(type);
    file.var(members);
    file.var(static_cast<std::uint32_t>(data.out.size()));
    file.out.insert(file.out.end(), data.out.begin(), data.out.end());
  }

  void penColor(std::uint32_t argb) {
    Writer w;
    w.argb(argb);
    record(37, w);
  }
  void penSize(std::uint32_t width) {
    Writer w;
    w.u16(width);
    w.u16(width);
    record(43, w);
  }
  void penStyle(std::uint32_t style) {
    Writer w;
    w.u16(style);
    record(41, w);
  }
  void lineCap(std::uint8_t start, std::uint8_t end) {
    Writer w;
    w.u8(start);
    w.u8(end);
    record(45, w);
  }
  void lineJoin(std::uint8_t join) {
    Writer w;
    w.u8(join);
    record(46, w);
  }
  void brushSolid(std::uint32_t argb) {
    Writer w;
    w.u8(0);
    w.argb(argb);
    record(49, w);
    Writer pattern;
    pattern.u16(0);  // no hatch
    record(53, pattern);
  }
  // kind 1: linear, top colour first; any other kind: centre colour first.
  void brushGradient(std::uint8_t kind, std::initializer_list<std::uint32_t> colors) {
    Writer w;
    w.u8(kind);
    w.u16(static_cast<std::uint32_t>(colors.size()));
    for (std::uint32_t c : colors) w.argb(c);
    record(49, w);
    Writer gradient;
    gradient.u32(0);
    record(47, gradient);
  }
  void brushHatch(std::uint32_t pattern, std::uint32_t fore, std::uint32_t back) {
    brushSolid(fore);
    Writer bw;
    bw.argb(back);
    record(51, bw);
    Writer w;
    w.u16(pattern);
    record(53, w);
  }

  void rectangle(std::uint16_t flags, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2) {
    Writer w;
    w.u16(flags);
    w.point(x1, y1);
    w.point(x2, y2);
    record(24, w);
  }
  void poly(std::uint8_t type, std::uint16_t flags,
            std::initializer_list<std::pair<std::int32_t, std::int32_t>> points) {
    Writer w;
    w.u16(flags);
    w.u16(static_cast<std::uint32_t>(points.size()));
    for (auto [x, y] : points) w.point(x, y);
    record(type, w);
  }
  // Start and end are offsets from the centre; equal ones make a full ellipse.
  void arc(std::uint16_t flags, std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry,
           std::int32_t sx, std::int32_t sy, std::int32_t ex, std::int32_t ey) {
    Writer w;
    w.u16(flags);
    w.point(cx, cy);
    w.point(rx, ry);
    w.point(sx, sy);
    w.point(ex, ey);
    record(25, w);
  }
  void compound(std::uint16_t flags, std::uint32_t members) {
    Writer w;
    w.u16(flags);
    record(26, w, members);
  }

  void text(std::int32_t x, std::int32_t top, const std::string& font, std::uint32_t points,
            std::uint32_t argb, const std::string& chars) {
    Writer line;
    line.u16(0);
    line.u16(0);
    line.point(x, top);
    record(28, line);

    Writer w;
    // Font name group: code, subfunction, size, flags, 35 unused bytes,
    // the name's byte count, the name in 16-bit characters, 2 unused bytes, code.
    const std::uint32_t nameBytes = static_cast<std::uint32_t>(font.size() * 2);
    w.u8(0xD4);
    w.u8(0x1A);
    w.u16(nameBytes + 45);
    w.u8(0);
    for (int i = 0; i < 35; ++i) w.u8(0);
    w.u16(nameBytes);
    for (char c : font) w.u16(static_cast<unsigned char>(c));
    w.u16(0);
    w.u8(0xD4);
    // Font size group, in 3600ths of an inch (50 a point).
    w.u8(0xD4);
    w.u8(0x1B);
    w.u16(10);
    w.u8(0);
    w.u16(8);
    w.u16(points * 50);
    w.u8(0xD4);
    // Text colour group, 8-bit channels.
    w.u8(0xE1);
    w.u8(0x16);
    w.u16(13);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.argb(argb);
    w.u8(0xE1);
    for (char c : chars) w.u8(static_cast<unsigned char>(c));
    record(15, w);
  }

  // A checkerboard of 8 by 8 squares of two palette colours, run-length
  // coded, one unit a pixel in the box whose top-left corner is (left, top).
  void checkerboard(std::int32_t left, std::int32_t top, std::uint32_t square, std::uint8_t first,
                    std::uint8_t second) {
    const std::uint32_t size = square * 8;
    const auto side = static_cast<std::int32_t>(size);
    Writer placement;
    placement.u16(0);
    placement.point(left, top - side);
    placement.point(left + side, top);
    record(27, placement);

    Writer w;
    w.u16(size);
    w.u16(size);
    w.u8(4);  // 8 bits per pixel
    w.u8(1);  // run-length coded
    for (int band = 0; band < 8; ++band) {
      for (int cell = 0; cell < 8; ++cell) {
        w.u8(0x80 + (square - 1));  // one element, repeated square times
        w.u8(((band + cell) % 2 == 0) ? first : second);
      }
      w.u8(0xFE);  // the rest of the band repeats that row
      w.u8(square - 2);
    }
    record(14, w);
  }

  Bytes finish() {
    Writer end;
    record(2, end);
    return file.out;
  }

  Writer file;
};

}  // namespace

Bytes buildShapesV2() {
  constexpr std::int32_t kWidth = 4800;
  constexpr std::int32_t kHeight = 3600;

  Picture p;
  // Prefix: signature, data offset 16, product type 1, file type 22, version 2.0, no key.
  for (std::uint8_t b : {0xFF, 0x57, 0x50, 0x43}) p.file.u8(b);
  p.file.u32(16);
  p.file.u8(1);
  p.file.u8(22);
  p.file.u8(2);
  p.file.u8(0);
  p.file.u16(0);
  p.file.u16(0);

  Writer start;
  start.u16(1200);
  start.u16(1200);
  start.u8(0);  // 16-bit coordinates
  start.point(0, 0);
  start.point(kWidth, kHeight);
  p.record(1, start);

  // Sky: a vertical gradient, deep blue at the top to pale at the horizon.
  p.brushGradient(1, {0xFF3A7BD5, 0xFF8FC1F0, 0xFFE8F4FF});
  p.rectangle(kFill, 0, 0, kWidth, kHeight);

  // Sun: a radial gradient from yellow to orange, no outline.
  p.brushGradient(2, {0xFFFFF6A0, 0xFFFF9A1F});
  p.arc(kFill | kClosed, 3950, 2950, 420, 420, 0, 0, 0, 0);

  // Rays of the sun: a dashed open arc with round caps.
  p.penColor(0xFFFFB020);
  p.penSize(40);
  p.lineCap(1, 1);
  p.penStyle(4);
  p.arc(kFrame, 3950, 2950, 620, 620, 0, 0, 0, 0);  // open: a whole dashed ring
  p.penStyle(0);
  p.lineCap(0, 0);

  // Hills: closed Bezier curves, filled green with a darker outline.
  p.penColor(0xFF1E6B2E);
  p.penSize(24);
  p.lineJoin(3);
  p.brushGradient(1, {0xFF7CCB5A, 0xFF2E8B3E});
  {
    Writer w;
    w.u16(kFill | kClosed | kFrame);
    const std::pair<int, int> nodes[][3] = {
        {{0, 600}, {0, 900}, {700, 1900}},  // in, node, out
        {{1700, 1900}, {2400, 1200}, {3100, 600}}, {{3900, 1800}, {4800, 1500}, {4800, 1000}},
        {{4800, 500}, {4800, 0}, {2400, 0}},       {{2400, 0}, {0, 0}, {0, 300}},
    };
    w.u16(5);
    for (const auto& node : nodes)
      for (const auto& [x, y] : node) w.point(x, y);
    p.record(23, w);
  }

  // A house: a hatched wall under a red roof, with a window hole cut from
  // the wall by a compound polygon.
  p.penColor(0xFF402010);
  p.penSize(20);
  p.lineJoin(2);
  p.brushHatch(18, 0xFFB05A3C, 0xFFF2D7B6);  // horizontal bricks
  p.compound(kFill | kFrame, 2);
  p.rectangle(kFill | kFrame, 600, 700, 1800, 1700);
  p.rectangle(kFill | kFrame, 800, 1100, 1200, 1450);
  p.brushSolid(0xFFC8302A);
  p.poly(21, kFill | kClosed | kFrame, {{450, 1700}, {1200, 2300}, {1950, 1700}});
  p.brushSolid(0xFF6B3A1E);
  p.rectangle(kFill | kFrame, 1400, 700, 1650, 1250);

  // A pie slice in front of the hills.
  p.penColor(0xFF7A3D00);
  p.penSize(16);
  p.brushSolid(0xFFFFC83D);
  p.arc(kFill | kClosed | kFrame, 3500, 550, 330, 330, 300, 170, 300, -170);

  // A path: a dashed polyline across the hills, and a wavy spline river.
  p.penColor(0xFF5A3A1A);
  p.penSize(36);
  p.penStyle(3);
  p.poly(21, kFrame, {{1650, 700}, {2000, 420}, {2500, 520}, {2900, 200}});
  p.penStyle(0);
  p.penColor(0xFF2F6FD0);
  p.penSize(60);
  p.lineCap(1, 1);
  p.poly(22, kFrame, {{2200, 1300}, {2700, 1000}, {3300, 1150}, {4000, 800}, {4700, 950}});
  p.lineCap(0, 0);

  // A frame round the picture.
  p.penColor(0xFF203040);
  p.penSize(48);
  p.rectangle(kFrame, 24, 24, kWidth - 24, kHeight - 24);

  // Title text and the checkerboard badge at the top-left corner.
  p.text(1100, 3450, "Arial Bold", 22, 0xFF102A50, "owpg");
  p.text(1100, 3000, "Arial", 11, 0xFF203858, "version-2 shapes");
  p.checkerboard(0, kHeight, 60, 13, 15);  // red and yellow of the default palette

  return p.finish();
}

}  // namespace wpgexample
