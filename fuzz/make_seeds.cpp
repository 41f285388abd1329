// SPDX-License-Identifier: MIT
// Writes the seed inputs of every fuzz target, built with the test-side
// builder and picture writers: make_seeds DIR writes DIR/<target>/<seed>. The shipped example
// pictures join them (scripts/fuzz.sh copies them in), so the seeds hold
// every record kind the filter reads.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/picture_files.h"
#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;

struct Seed {
  std::string name;
  Bytes data;
};

void write(const std::filesystem::path& dir, const std::vector<Seed>& seeds) {
  std::filesystem::create_directories(dir);
  for (const Seed& seed : seeds) {
    std::ofstream out(dir / seed.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data.data()),
              static_cast<std::streamsize>(seed.data.size()));
  }
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) wpgtest::bytes(all, part);
  return all;
}

// Version-1 records of each kind with small plausible bodies.
std::vector<Seed> version1Files() {
  using wpgtest::Wpg1File;
  std::vector<Seed> seeds;
  seeds.push_back({"v1-empty.wpg", Wpg1File().start().end().bytes()});
  // Line attributes (2): style, colour, width; fill attributes (1): style, colour.
  Bytes line = wpgtest::le({0x01, 0x0C});
  wpgtest::u16(line, 24);
  Bytes fill = wpgtest::le({0x01, 0x09});
  Bytes points;
  wpgtest::u16(points, 3);
  for (int v : {100, 100, 1100, 200, 600, 1000}) wpgtest::i16(points, static_cast<std::int16_t>(v));
  Bytes rect;
  for (int v : {200, 200, 400, 300}) wpgtest::i16(rect, static_cast<std::int16_t>(v));
  Bytes ellipse;
  for (int v : {600, 600, 300, 200, 0, 0, 360}) wpgtest::i16(ellipse, static_cast<std::int16_t>(v));
  wpgtest::u16(ellipse, 0);
  Bytes curve;
  wpgtest::zeros(curve, 4);  // not used
  wpgtest::u16(curve, 4);
  for (int v : {100, 100, 300, 500, 600, 100, 900, 900})
    wpgtest::i16(curve, static_cast<std::int16_t>(v));
  Bytes text;
  wpgtest::u16(text, 5);
  wpgtest::i16(text, 100);
  wpgtest::i16(text, 100);
  wpgtest::text(text, "Hello");
  const Bytes bitmap = wpgtest::wpg1Bitmap(8, 4, 1, wpgtest::le({0x81, 0xF0, 0x00, 0x03}));
  Bytes colormap;
  wpgtest::u16(colormap, 0);
  wpgtest::u16(colormap, 2);
  wpgtest::bytes(colormap, wpgtest::le({0xFF, 0, 0, 0, 0, 0xFF}));
  seeds.push_back({"v1-figures.wpg", Wpg1File()
                                         .start(2400, 1800)
                                         .record(14, colormap)
                                         .record(2, line)
                                         .record(1, fill)
                                         .record(5, rect)
                                         .record(6, points)
                                         .record(8, points)
                                         .record(7, rect)
                                         .record(9, ellipse)
                                         .record(19, curve)
                                         .record(12, text)
                                         .record(11, bitmap)
                                         .end()
                                         .bytes()});
  seeds.push_back(
      {"v1-long-lengths.wpg",
       Wpg1File().start().record(7, rect, wpgtest::LengthForm::FiveBytes).end().bytes()});
  seeds.push_back(
      {"v1-junk-before.wpg", concat({Bytes(200, 0x41), Wpg1File().start().end().bytes()})});
  return seeds;
}

// Version-2 records of each kind.
std::vector<Seed> version2Files() {
  using wpgtest::Wpg2File;
  constexpr std::uint8_t kClass = 4;
  std::vector<Seed> seeds;
  seeds.push_back({"v2-empty.wpg", Wpg2File().start().end().bytes()});
  Bytes attributes;
  wpgtest::u16(attributes, 0xE000);  // filled, closed, outlined
  Bytes polyline = attributes;
  wpgtest::u16(polyline, 3);
  for (int v : {100, 100, 1100, 200, 600, 1000})
    wpgtest::i16(polyline, static_cast<std::int16_t>(v));
  Bytes rect = attributes;
  for (int v : {200, 200, 800, 600, 0, 0}) wpgtest::i16(rect, static_cast<std::int16_t>(v));
  Bytes arc = attributes;
  for (int v : {600, 600, 300, 200, 900, 600, 900, 600})
    wpgtest::i16(arc, static_cast<std::int16_t>(v));
  Bytes penColor = wpgtest::le({0x00, 0x80, 0xFF, 0x00});
  Bytes brushColor = wpgtest::le({0x00, 0x01, 0xFF, 0x00, 0x00, 0x00});
  Bytes penSize;
  wpgtest::u16(penSize, 20);
  wpgtest::u16(penSize, 20);
  Bytes penStyle;
  wpgtest::u16(penStyle, 3);
  Bytes textLine = Bytes{0, 0, 0, 0};
  wpgtest::i16(textLine, 100);
  wpgtest::i16(textLine, 900);
  Bytes textData;
  wpgtest::text(textData, "Hi");
  constexpr std::uint8_t kDepth8 = 4, kRunLength = 1;
  const Bytes bitmap =
      wpgtest::wpg2BitmapData(8, 2, kDepth8, kRunLength, wpgtest::le({0x87, 0x10, 0xFE, 0x00}));
  Bytes group = attributes;
  seeds.push_back({"v2-figures.wpg", Wpg2File()
                                         .start(1200, 1200, 0, 0, 2400, 1800)
                                         .record(kClass, 37, penColor)
                                         .record(kClass, 43, penSize)
                                         .record(kClass, 41, penStyle)
                                         .record(kClass, 49, brushColor)
                                         .record(kClass, 21, polyline)
                                         .record(kClass, 22, polyline)
                                         .record(kClass, 23, polyline)
                                         .record(kClass, 24, rect)
                                         .record(kClass, 25, arc)
                                         .record(kClass, 26, attributes, 2)
                                         .record(kClass, 21, polyline)
                                         .record(kClass, 24, rect)
                                         .record(kClass, 32, group, 1)
                                         .record(kClass, 25, arc)
                                         .record(kClass, 28, textLine)
                                         .record(kClass, 15, textData)
                                         .record(kClass, 27, rect)
                                         .record(kClass, 14, bitmap)
                                         .end()
                                         .bytes()});
  seeds.push_back(
      {"v2-precision32.wpg", Wpg2File().start(1200, 1200, 0, 0, 1200, 1200, 1).end().bytes()});
  return seeds;
}

// Bitmap inputs: width (2), height (2), depth selector, flags, then code.
std::vector<Seed> bitmapInputs() {
  std::vector<Seed> seeds;
  const Bytes depth8 = wpgtest::le({16, 0, 4, 0, 3, 0});
  seeds.push_back(
      {"runs-8bit", concat({depth8, wpgtest::le({0x90, 0x07, 0x90, 0x09, 0x00, 0x02})})});
  seeds.push_back({"literals-8bit", concat({depth8, wpgtest::le({0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                                 10, 11, 12, 13, 14, 15, 16})})});
  seeds.push_back(
      {"v2-codes", concat({depth8, wpgtest::le({0x7D, 0x01, 0x83, 0x05, 0x7F, 0x04, 0xFF, 0x04,
                                                0xFD, 0x02, 0xFE, 0x01, 0x7E, 0x01, 0x02})})});
  seeds.push_back({"mono-plain", concat({wpgtest::le({31, 0, 3, 0, 0, 2}), Bytes(16, 0xA5)})});
  seeds.push_back(
      {"rgb", concat({wpgtest::le({4, 0, 2, 0, 4, 0}),
                      wpgtest::le({0x8C, 0x7F, 0x0C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})})});
  return seeds;
}

// Text data bodies: characters, function codes and the three groups.
std::vector<Seed> textInputs() {
  std::vector<Seed> seeds;
  Bytes size = wpgtest::le({0xD4, 0x1B});
  wpgtest::u16(size, 11);
  wpgtest::bytes(size, wpgtest::le({0x00}));
  wpgtest::u16(size, 8);
  wpgtest::u16(size, 48);
  wpgtest::u8(size, 0xD4);
  Bytes name = wpgtest::le({0xD4, 0x1A});
  wpgtest::u16(name, 55);
  wpgtest::zeros(name, 36);
  wpgtest::u16(name, 10);
  for (char c : std::string("Arial"))
    wpgtest::bytes(name, wpgtest::le({static_cast<std::uint8_t>(c), 0}));
  wpgtest::zeros(name, 2);
  wpgtest::u8(name, 0xD4);
  Bytes color = wpgtest::le({0xE1, 0x16});
  wpgtest::u16(color, 13);
  wpgtest::zeros(color, 4);
  wpgtest::bytes(color, wpgtest::le({0xFF, 0x00, 0x00, 0x00, 0xE1}));
  seeds.push_back({"plain", wpgtest::le({0x48, 0x69, 0xCC, 0x58, 0x80, 0x41})});
  seeds.push_back(
      {"groups", concat({name, size, color, wpgtest::le({0x48, 0x69, 0xF3, 0x07, 0xF3, 0xC9})})});
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 1;
  }
  const std::filesystem::path root(argv[1]);
  std::vector<Seed> files = version1Files();
  for (Seed& seed : version2Files()) files.push_back(std::move(seed));
  for (const char* target :
       {"load_image_data", "get_file_info", "check_image_format", "playback", "svg_output"}) {
    write(root / target, files);
  }
  write(root / "wpg1_bitmap_rle", bitmapInputs());
  write(root / "wpg2_bitmap_rle", bitmapInputs());
  write(root / "wpg2_text_data", textInputs());
  for (const char* format : {"tga", "pcx", "xbm", "bmp", "png", "jpeg"}) {
    std::vector<Seed> pictures;
    for (auto& picture : hosttest::samplePictures(format)) {
      pictures.push_back({picture.name, std::move(picture.data)});
    }
    write(root / (std::string("decode_") + format), pictures);
  }
  return 0;
}
