// SPDX-License-Identifier: MIT
#include "bench/figure_files.h"

namespace bench {
namespace {

using wpgtest::Bytes;

constexpr std::uint16_t kExtent = 9600;  // 8 inches at 1200 units per inch
constexpr std::uint32_t kAttributeEvery = 16;

// A position on the picture for figure i, deterministic and spread over the
// whole picture: x and y step by different primes, so the figures do not
// line up along one diagonal as they would with a common step.
std::int16_t coordinate(std::uint32_t i, std::uint32_t axis) {
  const std::uint32_t step = axis == 1 ? 7919u : 6007u;
  return static_cast<std::int16_t>((i * step + axis * 104729u) % (kExtent - 400));
}

}  // namespace

Bytes version1Figures(std::uint32_t figures) {
  constexpr std::uint8_t kFillAttributes = 1;
  constexpr std::uint8_t kLineAttributes = 2;
  constexpr std::uint8_t kPolyline = 6;
  constexpr std::uint8_t kRectangle = 7;
  wpgtest::Wpg1File file;
  file.start(kExtent, kExtent);
  for (std::uint32_t i = 0; i < figures; ++i) {
    if (i % kAttributeEvery == 0) {
      file.record(kFillAttributes,
                  wpgtest::le({1, static_cast<std::uint8_t>(i / kAttributeEvery)}));
      Bytes line = wpgtest::le({1, static_cast<std::uint8_t>(i)});
      wpgtest::u16(line, 12);
      file.record(kLineAttributes, line);
    }
    const std::int16_t x = coordinate(i, 1);
    const std::int16_t y = coordinate(i, 2);
    Bytes data;
    if (i % 2 == 0) {
      for (std::int16_t v : {x, y, std::int16_t{300}, std::int16_t{200}}) wpgtest::i16(data, v);
      file.record(kRectangle, data);
    } else {
      wpgtest::u16(data, 4);
      for (std::int16_t v : {x, y, std::int16_t(x + 300), y, std::int16_t(x + 150),
                             std::int16_t(y + 300), x, std::int16_t(y + 100)}) {
        wpgtest::i16(data, v);
      }
      file.record(kPolyline, data);
    }
  }
  file.end();
  return file.bytes();
}

namespace {

// The brush of the figures after figure i: one of four kinds, each in a
// handful of colours, as the brush records of a clip-art file set it.
void paintedBrush(wpgtest::Wpg2File& file, std::uint32_t i) {
  constexpr std::uint8_t kClass = 4;
  constexpr std::uint8_t kGradient = 47;
  constexpr std::uint8_t kBrushColor = 49;
  constexpr std::uint8_t kBrushBackColor = 51;
  constexpr std::uint8_t kBrushPattern = 53;
  constexpr std::uint8_t kLinear = 1, kRadial = 2;
  const std::uint16_t kPatterns[] = {1, 2, 5, 18};
  const auto turn = i / kAttributeEvery;
  const auto shade = static_cast<std::uint8_t>(0x40 * (turn / 4 % 4));
  auto color = [](Bytes& b, std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
    for (std::uint8_t v : {r, g, bl, std::uint8_t{0}}) wpgtest::u8(b, v);
  };
  Bytes brush, pattern;
  switch (turn % 4) {
    case 0:
    case 1:
      wpgtest::u8(brush, 0);
      color(brush, shade, 0x80, 0xC0);
      file.record(kClass, kBrushColor, brush);
      if (turn % 4 == 1) {
        Bytes back;
        color(back, 0xF0, 0xE0, shade);
        file.record(kClass, kBrushBackColor, back);
      }
      wpgtest::u16(pattern, turn % 4 == 1 ? kPatterns[turn / 16 % 4] : 0);
      file.record(kClass, kBrushPattern, pattern);
      break;
    default: {
      wpgtest::u8(brush, turn % 4 == 2 ? kLinear : kRadial);
      wpgtest::u16(brush, 2);
      color(brush, 0xFF, 0xF0, shade);
      color(brush, shade, 0x40, 0x90);
      file.record(kClass, kBrushColor, brush);
      Bytes angle;
      wpgtest::u32(angle, 0);
      file.record(kClass, kGradient, angle);
      break;
    }
  }
}

Bytes version2FiguresPainted(std::uint32_t figures, bool painted) {
  constexpr std::uint8_t kClass = 4;
  constexpr std::uint8_t kPolyline = 21;
  constexpr std::uint8_t kRectangle = 24;
  constexpr std::uint8_t kPenColor = 37;
  constexpr std::uint8_t kBrushColor = 49;
  constexpr std::uint16_t kFilledClosedFramed = 0xE000;
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, kExtent, kExtent);
  for (std::uint32_t i = 0; i < figures; ++i) {
    if (i % kAttributeEvery == 0) {
      const auto shade = static_cast<std::uint8_t>(i / kAttributeEvery);
      file.record(kClass, kPenColor, wpgtest::le({shade, 0x40, 0x80, 0x00}));
      if (painted) {
        paintedBrush(file, i);
      } else {
        file.record(kClass, kBrushColor, wpgtest::le({0x00, 0x01, 0x20, shade, 0xC0, 0x00}));
      }
    }
    const std::int16_t x = coordinate(i, 1);
    const std::int16_t y = coordinate(i, 2);
    Bytes data;
    wpgtest::u16(data, kFilledClosedFramed);
    if (i % 2 == 0) {
      for (std::int16_t v : {x, y, std::int16_t(x + 300), std::int16_t(y + 200)})
        wpgtest::i16(data, v);
      file.record(kClass, kRectangle, data);
    } else {
      wpgtest::u16(data, 4);
      for (std::int16_t v : {x, y, std::int16_t(x + 300), y, std::int16_t(x + 150),
                             std::int16_t(y + 300), x, std::int16_t(y + 100)}) {
        wpgtest::i16(data, v);
      }
      file.record(kClass, kPolyline, data);
    }
  }
  file.end();
  return file.bytes();
}

}  // namespace

Bytes version2Figures(std::uint32_t figures) { return version2FiguresPainted(figures, false); }

Bytes version2PaintedFigures(std::uint32_t figures) {
  return version2FiguresPainted(figures, true);
}

}  // namespace bench
