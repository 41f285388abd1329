// SPDX-License-Identifier: MIT
#include "tests/support/loaded_picture.h"

#include "filter/boundary/requests.h"
#include "platform/graphics/dump.h"

namespace wpgtest {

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

RecordedPicture& LoadedPicture::recorded() {
  if (!ended_) {
    ended_ = true;
    picture_ = RecordedPicture(loader_->finishPicture());
  }
  return picture_;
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
