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
#include "tests/builder/wpg_builder.h"

namespace wpg1test {

using wpgtest::Bytes;
using Point = std::pair<int, int>;
using W = glib::WPG1;

// Data pieces.
Bytes words(std::initializer_list<int> values);  // 16-bit little-endian values
Bytes cat(std::initializer_list<Bytes> parts);
// A point count, then the points (signed 16-bit x, y).
Bytes pointList(std::initializer_list<Point> points);
// Red, green, blue, transparency.
Bytes rgbt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency = 0);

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

// One load of a file's bytes, the 16-byte prefix skipped.
class Loaded {
 public:
  explicit Loaded(const Bytes& file, glib::ProgressCallback progress = nullptr,
                  std::uintptr_t user = 0);
  // Runs getInfo instead of load.
  Loaded(const Bytes& file, glib::WPGInfo* info);
  ~Loaded();

  bool ok = false;
  glib::WPG1& loader() { return *loader_; }

  // The dump's operation lines (the recording is ended on first use).
  const std::vector<std::string>& ops();
  // Those operation lines that start with call (e.g. "fillPath").
  std::vector<std::string> opsOf(const std::string& call);
  // The dump's first line.
  std::string header();
  std::string dump();

  // The picture rendered 1:1 over its bounds on white; at() reads the pixel
  // of picture coordinates (x, y), the y axis already turned over.
  std::uint32_t at(int x, int y);

 private:
  void endRecording();

  Bytes bytes_;
  std::unique_ptr<VMemStream> stream_;
  std::unique_ptr<glib::WPG1> loader_;
  std::unique_ptr<platform::graphics::Metafile> picture_;  // once the recording ended
  std::vector<std::string> ops_;
  bool ended_ = false;
  std::vector<std::uint32_t> pixels_;
  int originX_ = 0;
  int originY_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// Channel distance of two ARGB values (the largest of the four).
int colorDistance(std::uint32_t a, std::uint32_t b);

// True when text holds every one of the parts.
bool hasAll(const std::string& text, std::initializer_list<std::string> parts);

}  // namespace wpg1test
