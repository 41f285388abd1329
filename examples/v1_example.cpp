// SPDX-License-Identifier: MIT
// The shipped version-1 example: a small picture that shows what the
// version-1 interpreter draws: a hatched panel, a compound polygon with a
// hole, a run-length coded bitmap landscape, a dashed Bezier wave, a pie, a polygon
// with a linear gradient, an ellipse with a path gradient, and a title.
//
// Units are 1200 per inch; the picture is 4 by 3 inches, y grows upwards.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "examples/byte_writer.h"
#include "examples/example_pictures.h"

namespace wpgexample {

namespace {

constexpr std::uint16_t kWidth = 4800;
constexpr std::uint16_t kHeight = 3600;

// Record types.
constexpr std::uint8_t kFillAttributes = 1;
constexpr std::uint8_t kLineAttributes = 2;
constexpr std::uint8_t kRectangle = 7;
constexpr std::uint8_t kPolygon = 8;
constexpr std::uint8_t kEllipse = 9;
constexpr std::uint8_t kGraphicsText = 12;
constexpr std::uint8_t kGraphicsTextAttributes = 13;
constexpr std::uint8_t kColorMap = 14;
constexpr std::uint8_t kStartWPG = 15;
constexpr std::uint8_t kEndWPG = 16;
constexpr std::uint8_t kCurvedPolyline = 19;
constexpr std::uint8_t kBitmapType2 = 20;
constexpr std::uint8_t kCompoundPolygon = 35;
constexpr std::uint8_t kRenditionAttributes = 36;

// Palette entries: the default palette's, and those the colour map sets.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kGreen = 2;
constexpr std::uint8_t kOrange = 42;  // 4,2,0 of the saturated block
constexpr std::uint8_t kPaper = 250;
constexpr std::uint8_t kInk = 251;
constexpr std::uint8_t kPlum = 252;

// Line and fill styles.
constexpr std::uint8_t kLineSolid = 1;
constexpr std::uint8_t kLineDash = 2;
constexpr std::uint8_t kFillPlain = 1;
constexpr std::uint8_t kFillCross = 25;

constexpr std::uint16_t kHelvetica = 0x1150;

class Picture {
 public:
  // One record: type, the 1-, 3- or 5-byte length, the data.
  void record(std::uint8_t type, const Writer& data) {
    const std::size_t n = data.out.size();
    file_.u8(type);
    if (n < 0xFF) {
      file_.u8(static_cast<std::uint32_t>(n));
    } else if (n < 0x8000) {
      file_.u8(0xFF);
      file_.u16(static_cast<std::uint32_t>(n));
    } else {
      file_.u8(0xFF);
      file_.u16(0x8000 | static_cast<std::uint32_t>(n >> 16));
      file_.u16(static_cast<std::uint32_t>(n & 0xFFFF));
    }
    file_.out.insert(file_.out.end(), data.out.begin(), data.out.end());
  }

  Picture() {
    // Prefix: signature, data offset 16, product 1, file type 22, version 1.0.
    for (std::uint8_t b : {0xFF, 0x57, 0x50, 0x43}) file_.u8(b);
    file_.u32(16);
    file_.u8(1);
    file_.u8(22);
    file_.u8(1);
    file_.u8(0);
    file_.u16(0);
    file_.u16(0);
    Writer start;
    start.u16(0);
    start.u16(kWidth);
    start.u16(kHeight);
    record(kStartWPG, start);
  }

  void colorMap(std::uint16_t first, std::initializer_list<std::uint32_t> colors) {
    Writer w;
    w.u16(first);
    w.u16(first + static_cast<std::uint16_t>(colors.size()));
    for (std::uint32_t c : colors) {
      w.u8((c >> 16) & 0xFF);
      w.u8((c >> 8) & 0xFF);
      w.u8(c & 0xFF);
    }
    record(kColorMap, w);
  }
  void fill(std::uint8_t style, std::uint8_t color) {
    Writer w;
    w.u8(style);
    w.u8(color);
    record(kFillAttributes, w);
  }
  void line(std::uint8_t style, std::uint8_t color, std::uint16_t width) {
    Writer w;
    w.u8(style);
    w.u8(color);
    w.u16(width);
    record(kLineAttributes, w);
  }
  void hatchBackground(std::uint32_t rgb) {
    Writer w;
    w.u16(0x0004);
    w.rgbt(rgb);
    record(kRenditionAttributes, w);
  }
  // kind 0: linear from second (bottom) to first (top); 1: path, first at
  // the centre, second at the boundary.
  void gradient(std::uint8_t kind, std::uint32_t first, std::uint32_t second) {
    Writer w;
    w.u16(0x0048);
    w.u8(kind);
    w.u8(0);
    w.u16(2);
    w.rgbt(first);
    w.rgbt(second);
    w.u16(0);
    record(kRenditionAttributes, w);
  }
  void rectangle(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h) {
    Writer d;
    d.u16(x);
    d.u16(y);
    d.u16(w);
    d.u16(h);
    record(kRectangle, d);
  }
  void points(std::uint8_t type, std::initializer_list<std::pair<int, int>> pts) {
    Writer w;
    if (type == kCurvedPolyline) w.u32(0);
    w.u16(static_cast<std::uint32_t>(pts.size()));
    for (const auto& [x, y] : pts) w.point(x, y);
    record(type, w);
  }
  void ellipse(std::uint16_t cx, std::uint16_t cy, std::uint16_t rx, std::uint16_t ry,
               std::uint16_t start, std::uint16_t end, std::uint16_t flags) {
    Writer w;
    for (std::uint16_t v : {cx, cy, rx, ry, std::uint16_t{0}, start, end, flags}) w.u16(v);
    record(kEllipse, w);
  }
  // Opens a compound polygon; the figures recorded until closeCompound are
  // painted together as one path.
  void openCompound() {
    Writer w;
    w.u32(0);  // extent, patched by closeCompound
    record(kCompoundPolygon, w);
    compoundField_ = file_.out.size() - 4;
  }
  void closeCompound() {
    // The compound ends where the stream stands at extent field + extent - 8.
    const std::size_t extent = file_.out.size() - compoundField_ + 8;
    for (int i = 0; i < 4; ++i)
      file_.out[compoundField_ + i] = static_cast<std::uint8_t>(extent >> (8 * i));
  }
  void textAttributes(std::uint16_t height, std::uint16_t font, std::uint8_t hAlign,
                      std::uint8_t vAlign, std::uint8_t color) {
    Writer w;
    w.u16(0);
    w.u16(height);
    for (int i = 0; i < 10; ++i) w.u8(0);
    w.u16(font);
    w.u8(0);
    w.u8(hAlign);
    w.u8(vAlign);
    w.u8(color);
    w.u16(0);
    record(kGraphicsTextAttributes, w);
  }
  void text(std::uint16_t x, std::uint16_t y, const std::string& s) {
    Writer w;
    w.u16(static_cast<std::uint32_t>(s.size()));
    w.u16(x);
    w.u16(y);
    for (char c : s) w.u8(static_cast<std::uint8_t>(c));
    record(kGraphicsText, w);
  }
  // An 8-bit bitmap in the rectangle (x1, y1)-(x2, y2); rows are given top
  // first and coded as literals, or as a repeat of the row before.
  void bitmap8(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint16_t width, const std::vector<Bytes>& rows) {
    Writer w;
    w.u16(0);
    for (std::int16_t v : {x1, y1, x2, y2}) w.i16(v);
    w.u16(width);
    w.u16(static_cast<std::uint32_t>(rows.size()));
    w.u16(8);
    w.u16(0);
    w.u16(0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r > 0 && rows[r] == rows[r - 1]) {
        w.u8(0x00);  // repeat the row just completed once
        w.u8(1);
        continue;
      }
      const Bytes& row = rows[r];
      for (std::size_t i = 0; i < row.size();) {
        // Runs of equal bytes as run codes, the rest as literals.
        std::size_t run = 1;
        while (i + run < row.size() && run < 127 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
          w.u8(0x80 | static_cast<std::uint32_t>(run));
          w.u8(row[i]);
          i += run;
          continue;
        }
        std::size_t n = 0;
        while (i + n < row.size() && n < 127) {
          if (i + n + 2 < row.size() && row[i + n] == row[i + n + 1] &&
              row[i + n] == row[i + n + 2])
            break;
          ++n;
        }
        w.u8(static_cast<std::uint32_t>(n));
        for (std::size_t k = 0; k < n; ++k) w.u8(row[i + k]);
        i += n;
      }
    }
    record(kBitmapType2, w);
  }

  Bytes finish() {
    record(kEndWPG, Writer{});
    return std::move(file_.out);
  }

 private:
  Writer file_;
  std::size_t compoundField_ = 0;
};

// A 64 x 40 landscape: sky, a sun at the upper right, green hills. Rows
// are listed top first, so the sun shows whether the bitmap is upright.
constexpr std::uint16_t kBitmapWidth = 64;
constexpr int kBitmapHeight = 40;
constexpr std::uint8_t kSky = 101;     // pale blue of the light block
constexpr std::uint8_t kSun = 44;      // yellow
constexpr std::uint8_t kGrass = 48;    // green
constexpr std::uint8_t kShadow = 120;  // dark green

std::vector<Bytes> bitmapRows() {
  std::vector<Bytes> rows;
  for (int r = 0; r < kBitmapHeight; ++r) {
    Bytes row(kBitmapWidth, kSky);
    for (int c = 0; c < kBitmapWidth; ++c) {
      const int dx = c - 48, dy = r - 11;
      if (dx * dx + dy * dy <= 49) row[c] = kSun;
      // Two hills: the ground starts lower towards the middle.
      const int d = c < 32 ? c - 14 : c - 50;
      const int ground = 22 + (d * d) / 24;
      if (r >= ground) row[c] = r >= 34 ? kShadow : kGrass;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

Bytes buildShapesV1() {
  Picture p;
  p.colorMap(kPaper, {0xF4F1E8, 0x1F2A44, 0x7B3F8C, 0x1D8A8A});

  // Paper, edge to edge, and a frame.
  p.line(kLineSolid, kInk, 24);
  p.fill(kFillPlain, kPaper);
  p.rectangle(0, 0, kWidth, kHeight);

  // Lower left: a cross hatch in ink on white.
  p.hatchBackground(0xFFFFFF);
  p.fill(kFillCross, kInk);
  p.rectangle(300, 300, 1200, 900);

  // Lower middle: an orange square frame, one path with a hole.
  p.line(kLineSolid, kBlack, 16);
  p.fill(kFillPlain, kOrange);
  p.openCompound();
  p.points(kPolygon, {{1800, 300}, {2900, 300}, {2900, 1200}, {1800, 1200}});
  p.points(kPolygon, {{2100, 520}, {2600, 520}, {2600, 980}, {2100, 980}});
  p.closeCompound();

  // Lower right: the bitmap, its first row at the top (y1 below y2).
  p.bitmap8(3300, 300, 4500, 1200, kBitmapWidth, bitmapRows());

  // A dashed Bezier wave across the middle.
  p.line(kLineDash, kPlum, 30);
  p.points(kCurvedPolyline, {{300, 1500},
                             {800, 1900},
                             {1300, 1100},
                             {1800, 1500},
                             {2300, 1900},
                             {2800, 1100},
                             {3300, 1500},
                             {3800, 1900},
                             {4300, 1100},
                             {4500, 1500}});

  // Upper right: a green pie with a slice missing.
  p.line(kLineSolid, kInk, 16);
  p.fill(kFillPlain, kGreen);
  p.ellipse(3900, 2300, 520, 520, 40, 320, 0x0001);

  // Upper left: a hexagon from yellow (top) to red (bottom).
  p.gradient(0, 0xFFE14D, 0xD7263D);
  p.points(kPolygon,
           {{500, 2300}, {800, 1820}, {1400, 1820}, {1700, 2300}, {1400, 2780}, {800, 2780}});

  // Middle: an ellipse glowing white into teal.
  p.gradient(1, 0xFFFFFF, 0x1D8A8A);
  p.ellipse(2500, 2300, 600, 420, 0, 360, 0);

  // The title, centred above it all.
  p.textAttributes(300, kHelvetica, 1, 1, kInk);
  p.text(kWidth / 2, 3250, "owpg: a version-1 picture");
  return p.finish();
}

}  // namespace wpgexample
