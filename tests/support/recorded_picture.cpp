// SPDX-License-Identifier: MIT
#include "tests/support/recorded_picture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/graphics/dump.h"
#include "platform/playback/playback.h"
#include "platform/svg/svg_writer.h"
#include "tests/support/pixels.h"
#include "tests/support/wpg_builder.h"

namespace wpgtest {

std::vector<std::string> dumpOps(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  std::string line;
  std::getline(in, line);  // the heading: bounds and resolution
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> opsOf(const std::vector<std::string>& ops, const std::string& call) {
  std::vector<std::string> matching;
  for (const std::string& line : ops)
    if (line.compare(0, call.size() + 1, call + " ") == 0) matching.push_back(line);
  return matching;
}

RecordedPicture::RecordedPicture(std::unique_ptr<platform::graphics::Metafile> picture)
    : picture_(std::move(picture)) {}

RecordedPicture::~RecordedPicture() = default;
RecordedPicture::RecordedPicture(RecordedPicture&&) noexcept = default;
RecordedPicture& RecordedPicture::operator=(RecordedPicture&&) noexcept = default;

std::string RecordedPicture::dump() const {
  if (picture_ == nullptr) return "no picture\n";
  return platform::graphics::dumpMetafile(picture_->native());
}

std::string RecordedPicture::header() const {
  const std::string d = dump();
  return d.substr(0, d.find('\n'));
}

const std::vector<std::string>& RecordedPicture::ops() {
  if (!opsRead_) {
    opsRead_ = true;
    if (picture_ != nullptr) ops_ = dumpOps(dump());
  }
  return ops_;
}

std::vector<std::string> RecordedPicture::ops(const std::string& call) {
  return opsOf(ops(), call);
}

std::vector<std::uint32_t> RecordedPicture::render(int width, int height,
                                                   std::uint32_t background) const {
  if (picture_ == nullptr) return {};
  return platform::graphics::renderToArgb(picture_->native(), width, height, background);
}

std::vector<std::uint32_t> RecordedPicture::renderSvg(int width, int height,
                                                      const std::string& name) const {
  if (picture_ == nullptr) return {};
  std::string svg;
  const bool written = platform::graphics::writeSvg(picture_->native(), width, height, {},
                                                    [&svg](const char* data, std::size_t n) {
                                                      svg.append(data, n);
                                                      return true;
                                                    });
  if (!written) return {};
  const std::string in = tempDir() + "/" + name + ".svg";
  const std::string out = tempDir() + "/" + name + ".svg.png";
  std::ofstream(in, std::ios::binary) << svg;
  std::remove(out.c_str());
  const std::string command = "rsvg-convert -b white -w " + std::to_string(width) + " -h " +
                              std::to_string(height) + " -o '" + out + "' '" + in + "'";
  if (std::system(command.c_str()) != 0) return {};
  Raster r = readPng(out);
  if (r.width != width || r.height != height) return {};
  return std::move(r.pixels);
}

std::uint32_t RecordedPicture::at(int x, int y) {
  if (pixels_.empty()) {
    const std::string h = header();
    float bx = 0, by = 0, bw = 0, bh = 0;
    if (std::sscanf(h.c_str(), "metafile bounds=[%f %f %f %f]", &bx, &by, &bw, &bh) != 4) return 0;
    originX_ = static_cast<int>(bx);
    originY_ = static_cast<int>(by);
    width_ = static_cast<int>(bw);
    height_ = static_cast<int>(bh);
    pixels_ = render(width_, height_, 0xFFFFFFFF);
    if (pixels_.empty()) return 0;
  }
  const int px = x - originX_;
  const int py = y - originY_;
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0;
  return pixels_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(px)];
}

}  // namespace wpgtest
