// SPDX-License-Identifier: MIT
// Opening a picture, its information, and the format test on its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>

#include "host/capi/picture.h"
#include "host/lib/sizing.h"
#include "platform/system/limits.h"
#include "platform/system/windows.h"

namespace host::capi {
namespace {

// Turns the filter's reports (-1 at the start, then steps of total, -2 at
// the end) into fractions for the caller's callback.
class ProgressRelay final : public ProgressSink {
 public:
  ProgressRelay(owpg_progress_fn progress, void* user) : progress_(progress), user_(user) {}
  bool report(std::uint32_t total, std::int32_t current, const char*) override {
    double fraction = 0;
    if (current == -2) {
      fraction = 1;
    } else if (current > 0 && total > 0) {
      fraction = std::fmin(1.0, static_cast<double>(current) / total);
    }
    return progress_(fraction, user_) == 0;
  }

 private:
  owpg_progress_fn progress_;
  void* user_;
};

owpg_status open(const Source& source, const owpg_open_options* given, owpg_picture** out) {
  const owpg_open_options options = optionsOrDefaults(given);
  if (!(options.dpi >= 0) || options.dpi > platform::system::kMaxScreenDpi) {
    return fail(OWPG_ERROR_INVALID, "the resolution must be from 1 to " +
                                        std::to_string(platform::system::kMaxScreenDpi) +
                                        " dots per inch, or 0");
  }
  if (options.max_width < 0 || options.max_height < 0) {
    return fail(OWPG_ERROR_INVALID, "the largest output size must be 0 (not known) or more");
  }
  auto picture = std::unique_ptr<owpg_picture>(new (std::nothrow) owpg_picture);
  if (!picture) return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  if (const owpg_status status = openFilterHost(picture->host); status != OWPG_OK) return status;
  if (options.max_width > 0 && options.max_height > 0) {
    picture->host->setDrawnPixels(std::int64_t{options.max_width} * options.max_height);
  }
  std::unique_ptr<ProgressRelay> relay;
  if (options.progress != nullptr) {
    relay = std::make_unique<ProgressRelay>(options.progress, options.progress_user_data);
  }
  // This thread's alone, for the load: the caller's other threads keep theirs.
  std::optional<platform::system::ThreadScreenResolution> screen;
  if (options.dpi > 0) {
    const int dpi = std::max(1, static_cast<int>(std::lround(options.dpi)));
    screen.emplace(dpi, dpi);
  }
  const Report opened = picture->host->openPicture(source, picture->picture, relay.get());
  if (!opened.ok()) return fail(statusOf(opened), source.name + " " + opened.message);
  *out = picture.release();
  return succeed();
}

}  // namespace
}  // namespace host::capi

using host::capi::fail;

extern "C" {

void owpg_open_options_init_sized(owpg_open_options* options, size_t size) {
  host::capi::initOptions(options, size);
}

// Programs built before the struct grew call this one.
void(owpg_open_options_init)(owpg_open_options* options) {
  host::capi::initOptions(options, offsetof(owpg_open_options, dpi));
}

owpg_status owpg_open_file(const char* path, const owpg_open_options* options,
                           owpg_picture** picture) {
  if (picture == nullptr) return fail(OWPG_ERROR_INVALID, "no place for the picture");
  *picture = nullptr;
  if (path == nullptr || *path == '\0') return fail(OWPG_ERROR_INVALID, "no file named");
  return host::capi::guarded(
      [&] { return host::capi::open(host::Source::file(path), options, picture); });
}

owpg_status owpg_open_memory(const void* data, size_t size, const owpg_open_options* options,
                             owpg_picture** picture) {
  if (picture == nullptr) return fail(OWPG_ERROR_INVALID, "no place for the picture");
  *picture = nullptr;
  if (data == nullptr && size != 0) return fail(OWPG_ERROR_INVALID, "no bytes given");
  return host::capi::guarded([&] {
    // Read where they are: the picture keeps what it draws, never the bytes.
    const std::span bytes(static_cast<const std::uint8_t*>(data), size);
    return host::capi::open(host::Source::memory(bytes, "the picture in memory"), options, picture);
  });
}

void owpg_close(owpg_picture* picture) { delete picture; }

owpg_status owpg_check_memory(const void* data, size_t size) {
  if (data == nullptr && size != 0) return fail(OWPG_ERROR_INVALID, "no bytes given");
  return host::capi::guarded([&] {
    std::unique_ptr<host::FilterHost> host;
    if (const owpg_status status = host::capi::openFilterHost(host); status != OWPG_OK) {
      return status;
    }
    const std::span bytes(static_cast<const std::uint8_t*>(data), size);
    const host::Report report = host->checkSource(host::Source::memory(bytes, "the data"));
    if (!report.ok()) return fail(host::capi::statusOf(report), "the data " + report.message);
    if (report.majorVersion != 1 && report.majorVersion != 2) {
      return fail(OWPG_ERROR_UNSUPPORTED,
                  "the data is a WPG picture of version " + std::to_string(report.majorVersion));
    }
    return host::capi::succeed();
  });
}

size_t owpg_warning_count(const owpg_picture* picture) {
  return picture != nullptr ? picture->picture.warnings.size() : 0;
}

const char* owpg_warning(const owpg_picture* picture, size_t index) {
  if (picture == nullptr || index >= picture->picture.warnings.size()) return nullptr;
  return picture->picture.warnings[index].c_str();
}

owpg_status owpg_get_info(const owpg_picture* picture, owpg_info* info) {
  if (picture == nullptr || info == nullptr) return fail(OWPG_ERROR_INVALID, "no picture");
  const host::FileInfo& file = picture->picture.info;
  *info = owpg_info{};
  info->major_version = static_cast<int>(file.majorVersion);
  info->minor_version = static_cast<int>(file.minorVersion);
  info->width_inches = file.widthInches;
  info->height_inches = file.heightInches;
  // The own size, as every request without a size gives it: what the
  // picture draws, or its page when it draws nothing.
  const host::OutputSize own = host::sizeFor(picture->picture, {});
  info->width_pixels = own.width;
  info->height_pixels = own.height;
  return host::capi::succeed();
}

}  // extern "C"
