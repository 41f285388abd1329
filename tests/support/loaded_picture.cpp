// SPDX-License-Identifier: MIT
#include "tests/support/loaded_picture.h"

#include <cstdio>
#include <sstream>

#include "filter/boundary/requests.h"
#include "platform/graphics/dump.h"
#include "platform/graphics/playback.h"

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

namespace {

std::unique_ptr<glib::WPGLoader> interpreterFor(const Bytes& file, VStream* stream,
                                                glib::ProgressCallback progress,
                                                std::uintptr_t user, glib::HostContext* host) {
  if (file.size() > 10 && file[10] == 2)
    return std::make_unique<glib::WPG2>(stream, progress, user, host);
  return std::make_unique<glib::WPG1>(stream, progress, user);
}

}  // namespace

LoadedPicture::LoadedPicture(const Bytes& file, glib::ProgressCallback progress,
                             std::uintptr_t user, glib::HostContext* host)
    : data_(file) {
  stream_ = std::make_unique<VMemStream>(data_.data(), static_cast<std::uint32_t>(data_.size()));
  stream_->seek(static_cast<std::int32_t>(kFirstRecord), VStream::kFromStart);
  loader_ = interpreterFor(data_, stream_.get(), progress, user, host);
  ok = loader_->load();
}

LoadedPicture::LoadedPicture(const Bytes& file, glib::WPGInfo* info) : data_(file) {
  stream_ = std::make_unique<VMemStream>(data_.data(), static_cast<std::uint32_t>(data_.size()));
  stream_->seek(static_cast<std::int32_t>(kFirstRecord), VStream::kFromStart);
  loader_ = interpreterFor(data_, stream_.get(), nullptr, 0, nullptr);
  ok = loader_->getInfo(info);
}

LoadedPicture::~LoadedPicture() = default;

void LoadedPicture::feed(const Bytes& data) {
  fed_ = data;
  fedStream_ = std::make_unique<VMemStream>(fed_.data(), static_cast<std::uint32_t>(fed_.size()));
  loader_->stream = fedStream_.get();
}

void LoadedPicture::endRecording() {
  if (ended_) return;
  ended_ = true;
  picture_ = loader_->finishPicture();
}

std::string LoadedPicture::dump() {
  endRecording();
  if (picture_ == nullptr) return "no picture\n";
  return platform::graphics::dumpMetafile(picture_->native());
}

std::string LoadedPicture::header() {
  const std::string d = dump();
  return d.substr(0, d.find('\n'));
}

const std::vector<std::string>& LoadedPicture::ops() {
  if (!opsRead_) {
    opsRead_ = true;
    endRecording();
    if (picture_ != nullptr) ops_ = dumpOps(dump());
  }
  return ops_;
}

std::vector<std::string> LoadedPicture::ops(const std::string& call) { return opsOf(ops(), call); }

std::vector<std::uint32_t> LoadedPicture::render(int width, int height, std::uint32_t background) {
  endRecording();
  if (picture_ == nullptr) return {};
  return platform::graphics::renderToArgb(picture_->native(), width, height, background);
}

std::uint32_t LoadedPicture::at(int x, int y) {
  if (pixels_.empty()) {
    const std::string h = header();
    float bx = 0, by = 0, bw = 0, bh = 0;
    if (std::sscanf(h.c_str(), "metafile bounds=[%f %f %f %f]", &bx, &by, &bw, &bh) != 4)
      return 0;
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

std::unique_ptr<LoadedPicture> load(const Bytes& file, glib::ProgressCallback progress,
                                    std::uintptr_t user, glib::HostContext* host) {
  return std::make_unique<LoadedPicture>(file, progress, user, host);
}

std::vector<std::string> ExportedPicture::kinds() const {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(line.substr(0, line.find(' ')));
  return out;
}

ExportedPicture loadExported(const Bytes& file) {
  HostFixture host(file);
  ExportedPicture out{LoadImageData(nullptr, host.context()), host.layerCount(), {}};
  if (out.layers != 1) return out;
  out.lines = dumpOps(platform::graphics::dumpMetafile(host.layer(0)->raster.image->native()));
  return out;
}

}  // namespace wpgtest
