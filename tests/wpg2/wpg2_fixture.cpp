#include "tests/wpg2/wpg2_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/graphics/dump.h"
#include "platform/graphics/playback.h"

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

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) wpgtest::bytes(b, p);
  return b;
}

Bytes rgbt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency) {
  return {r, g, b, transparency};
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

Loaded::Loaded(const Bytes& file, glib::ProgressCallback progress, std::uintptr_t user,
               glib::HostContext* host)
    : data_(file) {
  stream_ = std::make_unique<VMemStream>(data_.data(), static_cast<std::uint32_t>(data_.size()));
  stream_->seek(static_cast<std::int32_t>(kFirstRecord), VStream::kFromStart);
  loader_ = std::make_unique<glib::WPG2>(stream_.get(), progress, user, host);
  ok = loader_->load();
}

void Loaded::finish() {
  if (ended_) return;
  ended_ = true;
  picture_ = loader_->finishPicture();
}

std::string Loaded::dump() {
  finish();
  if (picture_ == nullptr) return {};
  return platform::graphics::dumpMetafile(picture_->native());
}

std::vector<std::string> Loaded::ops() {
  std::vector<std::string> lines;
  std::istringstream in(dump());
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first) {
      first = false;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Loaded::ops(const std::string& call) {
  std::vector<std::string> matching;
  for (const std::string& line : ops())
    if (line.compare(0, call.size() + 1, call + " ") == 0) matching.push_back(line);
  return matching;
}

std::vector<std::uint32_t> Loaded::render(int width, int height, std::uint32_t background) {
  finish();
  if (picture_ == nullptr) return {};
  return platform::graphics::renderToArgb(picture_->native(), width, height, background);
}

std::unique_ptr<Loaded> load(const Bytes& file, glib::ProgressCallback progress,
                             std::uintptr_t user, glib::HostContext* host) {
  return std::make_unique<Loaded>(file, progress, user, host);
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

std::string hex(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08x", argb);
  return text;
}

}  // namespace wpg2test
