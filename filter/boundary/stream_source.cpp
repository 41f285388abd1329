// SPDX-License-Identifier: MIT
#include "filter/boundary/stream_source.h"

namespace {

constexpr std::uint32_t orDefault(std::uint32_t value) {
  return value != 0 ? value : VMemStream::kDefaultBlock;
}

}  // namespace

VStream* StreamSource::open(const char* path, glib::HostContext* host, const char* mode) {
  close();
  writing = mode != nullptr && mode[0] == 'w';
  toMemory = false;
  context = host;

  if (host == nullptr || host->memorySize == 0) {
    fileStream = std::make_unique<VStdioFileStream>();
    if (path != nullptr && mode != nullptr) fileStream->open(path, mode);
    stream = fileStream.get();
  } else if (writing) {
    // Without the host's allocate function the runtime heap serves all three.
    if (host->allocate != nullptr)
      memStream = std::make_unique<VMemStream>(host->allocate, host->release, host->reallocate,
                                               orDefault(host->blockGrowth),
                                               orDefault(host->initialBlockSize));
    else
      memStream = std::make_unique<VMemStream>(
          VMemStream::runtimeAlloc, VMemStream::runtimeFree, VMemStream::runtimeRealloc,
          orDefault(host->blockGrowth), orDefault(host->initialBlockSize));
    stream = memStream.get();
    toMemory = true;
  } else {
    memStream = std::make_unique<VMemStream>(host->memoryData, host->memorySize);
    stream = memStream.get();
  }
  return stream;
}

glib::ResultCode StreamSource::openResult() const {
  using glib::MISS, glib::RCOK, glib::WERR;
  if (stream == nullptr) return writing ? WERR : MISS;
  if (toMemory) return memStream->failed ? WERR : RCOK;
  if (!stream->bad()) return RCOK;
  return writing ? WERR : MISS;
}

void StreamSource::close() {
  if (toMemory && memStream != nullptr && context != nullptr) {
    context->memorySize = memStream->size();
    context->memoryData = memStream->detach();
  }
  fileStream.reset();
  memStream.reset();
  stream = nullptr;
  toMemory = false;
}
