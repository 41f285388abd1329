#include "tests/draw/picture_fixture.h"

#include <sstream>

#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"
#include "platform/graphics/dump.h"
#include "platform/graphics/playback.h"

namespace drawtest {

using wpgtest::Bytes;

namespace {
// The prefix is 16 bytes; the tests' files start their records right after it.
constexpr std::int32_t kFirstRecord = 16;
}  // namespace

LoadedPicture::LoadedPicture(const Bytes& file) : data_(file) {
  stream_ = std::make_unique<VMemStream>(data_.data(), static_cast<std::uint32_t>(data_.size()));
  stream_->seek(kFirstRecord, VStream::kFromStart);
  if (data_.size() > 10 && data_[10] == 2)
    loader_ = std::make_unique<glib::WPG2>(stream_.get(), nullptr, 0, nullptr);
  else
    loader_ = std::make_unique<glib::WPG1>(stream_.get(), nullptr, 0);
  loaded_ = loader_->load();
}

LoadedPicture::~LoadedPicture() = default;

void LoadedPicture::feed(const Bytes& data) {
  fed_ = data;
  fedStream_ = std::make_unique<VMemStream>(fed_.data(), static_cast<std::uint32_t>(fed_.size()));
  loader_->stream = fedStream_.get();
}

std::string LoadedPicture::heading() {
  endRecording();
  if (picture_ == nullptr) return {};
  const std::string text = platform::graphics::dumpMetafile(picture_->native());
  return text.substr(0, text.find('\n'));
}

void LoadedPicture::endRecording() {
  if (ended_) return;
  ended_ = true;
  picture_ = loader_->finishPicture();
}

std::vector<std::string> LoadedPicture::operations() {
  endRecording();
  std::vector<std::string> lines;
  if (picture_ == nullptr) return lines;
  std::istringstream text(platform::graphics::dumpMetafile(picture_->native()));
  std::string line;
  bool heading = true;
  while (std::getline(text, line)) {
    if (heading) {
      heading = false;
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> LoadedPicture::images() {
  std::vector<std::string> found;
  for (const std::string& line : operations())
    if (line.rfind("drawImage", 0) == 0) found.push_back(line);
  return found;
}

std::vector<std::uint32_t> LoadedPicture::render(int width, int height) {
  endRecording();
  if (picture_ == nullptr) return {};
  return platform::graphics::renderToArgb(picture_->native(), width, height, 0);
}

}  // namespace drawtest
