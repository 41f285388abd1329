// SPDX-License-Identifier: MIT
// WPG files the host tests load, and a reader for the PNGs they write.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/wpg_builder.h"

namespace hosttest {

using wpgtest::Bytes;

// A version-1 picture 2 x 1 inches: black squares of 1/6 inch in the
// bottom-left and top-right corners, nothing in between.
inline Bytes cornerSquares(std::uint8_t major = 1, std::uint16_t key = 0) {
  auto rect = [](std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h) {
    Bytes b;
    wpgtest::u16(b, x), wpgtest::u16(b, y), wpgtest::u16(b, w), wpgtest::u16(b, h);
    return b;
  };
  wpgtest::Wpg1File file(wpgtest::prefix(major, 0, 16, key));
  file.start(2400, 1200)
      .record(7, rect(0, 0, 200, 200))
      .record(7, rect(2200, 1000, 200, 200))
      .end();
  return file.bytes();
}

// One version-1 polyline through list with a pen of pen units, in a
// picture side units square (1200 an inch).
inline Bytes polyline(const std::vector<std::pair<int, int>>& list, std::uint16_t pen,
                      std::uint16_t side = 1200) {
  Bytes points;
  wpgtest::u16(points, static_cast<std::uint16_t>(list.size()));
  for (const auto& [x, y] : list)
    wpgtest::i16(points, std::int16_t(x)), wpgtest::i16(points, std::int16_t(y));
  Bytes attributes{1, 1};
  wpgtest::u16(attributes, pen);
  return wpgtest::Wpg1File()
      .start(side, side)
      .record(2, attributes)
      .record(6, points)
      .end()
      .bytes();
}

// n points scattered over one inch, the same every time: a polyline that
// crosses itself about n^2 times, which costs cairo in proportion.
inline Bytes randomPolyline(int n) {
  std::vector<std::pair<int, int>> list;
  std::uint32_t state = 1;
  const auto next = [&state] {
    return static_cast<int>((state = state * 1103515245u + 12345u) >> 16) % 1200;
  };
  for (int i = 0; i < n; ++i) {
    const int x = next();
    list.push_back({x, next()});
  }
  return polyline(list, 1);
}

// A version-1 page of 2 x 1 inches (192 x 96 px at 96 dpi) with one 1/6
// inch square in it, from (80, 40) to (96, 56) px from the page's top left:
// a page whose shape differs from its drawing's.
inline Bytes squareOnAWidePage() {
  Bytes r;
  wpgtest::u16(r, 1000), wpgtest::u16(r, 500), wpgtest::u16(r, 200), wpgtest::u16(r, 200);
  wpgtest::Wpg1File file;
  file.start(2400, 1200).record(7, r).end();
  return file.bytes();
}

// A version-2 picture of one rectangle and a bitmap of 16384 x 4097
// pixels, beyond the budget of embedded pictures, which the load leaves out.
inline Bytes bitmapLeftOut() {
  wpgtest::Wpg2File file;
  file.start(1200, 1200, 0, 0, 1200, 1200);
  Bytes rectangle = wpgtest::le({0x00, 0x20});
  for (std::int16_t v : {100, 100, 600, 600}) wpgtest::i16(rectangle, v);
  file.record(4, 24, rectangle);
  file.record(4, 14, wpgtest::wpg2BitmapData(16384, 4097, 4, 1, {}));
  return file.end().bytes();
}

// A version-1 page of 2 x 1 inches that draws nothing.
inline Bytes emptyWidePage() {
  wpgtest::Wpg1File file;
  file.start(2400, 1200).end();
  return file.bytes();
}

// picture inside the start of a compound document (the container's
// signature, then the picture at offset 512), where the filter finds it.
inline Bytes insideCompoundDocument(const Bytes& picture) {
  Bytes file(512 + picture.size(), 0);
  const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(signature), std::end(signature), file.begin());
  std::copy(picture.begin(), picture.end(), file.begin() + 512);
  return file;
}

// A picture whose recorded extent is 65535 units square: at a high
// resolution its layer is far larger than any raster may be.
inline Bytes hugeSquare() {
  Bytes r;
  wpgtest::u16(r, 0), wpgtest::u16(r, 0), wpgtest::u16(r, 65535), wpgtest::u16(r, 65535);
  wpgtest::Wpg1File file;
  file.start(65535, 65535).record(7, r).end();
  return file.bytes();
}

// A version-1 picture of n small squares: a load long enough (the filter
// reports progress once it has 100 records or more) to watch and cancel.
inline Bytes manySquares(int n) {
  wpgtest::Wpg1File file;
  file.start(2400, 1200);
  for (int i = 0; i < n; ++i) {
    Bytes r;
    const auto at = static_cast<std::uint16_t>(i * 10);
    wpgtest::u16(r, at), wpgtest::u16(r, at), wpgtest::u16(r, 10), wpgtest::u16(r, 10);
    file.record(7, r);
  }
  file.end();
  return file.bytes();
}

// Adds to file an object capsule over (0, 0)-(1200, 1200) and the picture
// it holds, of the given format code (99: one the filter has no code for).
inline void addCapsule(wpgtest::Wpg2File& file, std::uint8_t formatCode, const Bytes& picture) {
  constexpr std::uint8_t kObjectClass = 4, kObjectImage = 18, kObjectCapsule = 33;
  Bytes capsule;
  wpgtest::u16(capsule, 0);                                  // object flags: no transform
  wpgtest::i16(capsule, 0), wpgtest::i16(capsule, 0);        // first corner (lower left)
  wpgtest::i16(capsule, 1200), wpgtest::i16(capsule, 1200);  // second corner
  wpgtest::u16(capsule, 1);                                  // one descriptor
  wpgtest::u8(capsule, formatCode);
  wpgtest::zeros(capsule, 7);
  Bytes image;
  wpgtest::u16(image, 0);  // a coordinate the record carries unused
  wpgtest::bytes(image, picture);
  file.record(kObjectClass, kObjectCapsule, capsule).record(kObjectClass, kObjectImage, image);
}

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A decoded PNG: straight ARGB, rows top first; width 0 when unreadable.
struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(std::uint32_t x, std::uint32_t y) const {
    return wpgtest::pixelAt(pixels, width, x, y);
  }
};

inline Picture readPng(const std::string& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
  std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels = std::move(pixels);
  return picture;
}

}  // namespace hosttest
