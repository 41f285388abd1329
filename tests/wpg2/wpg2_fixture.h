// Version-2 fixtures: a picture built record by record, loaded by the
// interpreter straight from memory, and what it recorded as text lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/stream/vmem_stream.h"
#include "filter/wpg2/wpg2.h"
#include "tests/builder/wpg_builder.h"

namespace wpg2test {

using wpgtest::Bytes;
using Point = std::pair<int, int>;

constexpr std::uint8_t kDraw = glib::WPG2::kDrawingClass;
constexpr std::uint16_t kFill = glib::WPG2::kFlagFill;
constexpr std::uint16_t kClosed = glib::WPG2::kFlagClosed;
constexpr std::uint16_t kFrame = glib::WPG2::kFlagFrame;

// Data pieces.
Bytes flagsOnly(std::uint16_t flags);        // an attribute block of flags alone
Bytes points(std::initializer_list<Point>);  // 16-bit x, y pairs
Bytes cat(std::initializer_list<Bytes> parts);
Bytes rgbt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency = 0);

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

// One load of a file's bytes, the prefix skipped.
class Loaded {
 public:
  Loaded(const Bytes& file, glib::ProgressCallback progress, std::uintptr_t user,
         glib::HostContext* host);
  bool ok = false;
  glib::WPG2& wpg2() { return *loader_; }

  // Ends the recording (once) and gives the recorded operations, one line
  // each, without the description line.
  std::vector<std::string> ops();
  // Those whose call is the given one.
  std::vector<std::string> ops(const std::string& call);
  // The picture rendered at width x height over background (straight ARGB).
  std::vector<std::uint32_t> render(int width, int height, std::uint32_t background = 0xFFFFFFFF);
  // The whole dump text.
  std::string dump();

 private:
  void finish();
  Bytes data_;
  std::unique_ptr<VMemStream> stream_;
  std::unique_ptr<glib::WPG2> loader_;
  std::unique_ptr<platform::graphics::Metafile> picture_;  // once the recording ended
  bool ended_ = false;
};

std::unique_ptr<Loaded> load(const Bytes& file, glib::ProgressCallback progress = nullptr,
                             std::uintptr_t user = 0, glib::HostContext* host = nullptr);

// The stream position after which the first record of a fixture starts.
constexpr std::uint32_t kFirstRecord = 16;

// Pixel at x, y of a raster of the given width, as 0xAARRGGBB.
inline std::uint32_t at(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
  return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x));
}
// True when two colours differ by at most tolerance in every channel.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 8);
std::string hex(std::uint32_t argb);  // "#aarrggbb" as the dump writes colours

}  // namespace wpg2test
