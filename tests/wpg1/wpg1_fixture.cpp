#include "tests/wpg1/wpg1_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/graphics/dump.h"
#include "platform/graphics/playback.h"

namespace wpg1test {

Bytes words(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) wpgtest::u16(b, static_cast<std::uint16_t>(v));
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Bytes pointList(std::initializer_list<Point> points) {
  Bytes b;
  wpgtest::u16(b, static_cast<std::uint16_t>(points.size()));
  for (const auto& [x, y] : points) {
    wpgtest::i16(b, static_cast<std::int16_t>(x));
    wpgtest::i16(b, static_cast<std::int16_t>(y));
  }
  return b;
}

Bytes rgbt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency) {
  return Bytes{r, g, b, transparency};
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

Loaded::Loaded(const Bytes& file, glib::ProgressCallback progress, std::uintptr_t user)
    : bytes_(file) {
  stream_ = std::make_unique<VMemStream>(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
  stream_->seek(16, VStream::kFromStart);
  loader_ = std::make_unique<glib::WPG1>(stream_.get(), progress, user);
  ok = loader_->load();
}

Loaded::Loaded(const Bytes& file, glib::WPGInfo* info) : bytes_(file) {
  stream_ = std::make_unique<VMemStream>(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
  stream_->seek(16, VStream::kFromStart);
  loader_ = std::make_unique<glib::WPG1>(stream_.get(), nullptr, 0);
  ok = loader_->getInfo(info);
}

Loaded::~Loaded() = default;

void Loaded::endRecording() {
  if (ended_) return;
  ended_ = true;
  picture_ = loader_->finishPicture();
}

std::string Loaded::dump() {
  endRecording();
  if (picture_ == nullptr) return "no picture\n";
  return platform::graphics::dumpMetafile(picture_->native());
}

const std::vector<std::string>& Loaded::ops() {
  if (ops_.empty()) {
    std::istringstream in(dump());
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) ops_.push_back(line);
  }
  return ops_;
}

std::vector<std::string> Loaded::opsOf(const std::string& call) {
  std::vector<std::string> out;
  for (const std::string& op : ops())
    if (op.rfind(call + " ", 0) == 0) out.push_back(op);
  return out;
}

std::string Loaded::header() {
  const std::string d = dump();
  return d.substr(0, d.find('\n'));
}

std::uint32_t Loaded::at(int x, int y) {
  if (pixels_.empty()) {
    const std::string h = header();
    float bx = 0, by = 0, bw = 0, bh = 0;
    if (std::sscanf(h.c_str(), "metafile bounds=[%f %f %f %f]", &bx, &by, &bw, &bh) != 4)
      return 0;
    originX_ = static_cast<int>(bx);
    originY_ = static_cast<int>(by);
    width_ = static_cast<int>(bw);
    height_ = static_cast<int>(bh);
    pixels_ = platform::graphics::renderToArgb(picture_->native(), width_, height_,
                                               0xFFFFFFFF);
    if (pixels_.empty()) return 0;
  }
  // Picture coordinates: the world transform already turned y over.
  const int px = x - originX_;
  const int py = y - originY_;
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0;
  return pixels_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(px)];
}

int colorDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    d = std::max(d, std::abs(ca - cb));
  }
  return d;
}

bool hasAll(const std::string& text, std::initializer_list<std::string> parts) {
  return std::all_of(parts.begin(), parts.end(),
                     [&](const std::string& p) { return text.find(p) != std::string::npos; });
}

}  // namespace wpg1test
