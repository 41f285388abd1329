// SPDX-License-Identifier: MIT
// Opening a picture (format test, information, load), its information, and
// the format test on its own.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "host/capi/picture.h"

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

owpg_open_options optionsOrDefaults(const owpg_open_options* given) {
  owpg_open_options options;
  owpg_open_options_init(&options);
  if (given == nullptr) return options;
  // Only the fields the caller's version of the header knows.
  std::memcpy(&options, given, std::min(given->struct_size, sizeof options));
  options.struct_size = sizeof options;
  return options;
}

owpg_status open(const Source& source, const owpg_open_options* given, owpg_picture** out) {
  const owpg_open_options options = optionsOrDefaults(given);
  auto picture = std::unique_ptr<owpg_picture>(new (std::nothrow) owpg_picture);
  if (!picture) return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  if (const owpg_status status = openFilterHost(picture->host); status != OWPG_OK) return status;
  FilterHost& host = *picture->host;

  const Report checked = host.checkSource(source);
  if (!checked.ok()) return fail(statusOf(checked), source.name + " " + checked.message);
  FileInfo info;
  const Report described = host.info(source, info);
  if (!described.ok()) return fail(statusOf(described), source.name + " " + described.message);
  std::unique_ptr<ProgressRelay> relay;
  if (options.progress != nullptr) {
    relay = std::make_unique<ProgressRelay>(options.progress, options.progress_user_data);
  }
  const Report loaded = host.load(source, picture->layer, relay.get());
  if (!loaded.ok()) return fail(statusOf(loaded), source.name + " " + loaded.message);

  picture->info.major_version = static_cast<int>(info.majorVersion);
  picture->info.minor_version = static_cast<int>(info.minorVersion);
  picture->info.width_inches = info.widthInches;
  picture->info.height_inches = info.heightInches;
  picture->info.width_pixels = picture->layer->width();
  picture->info.height_pixels = picture->layer->height();
  *out = picture.release();
  return succeed();
}

}  // namespace
}  // namespace host::capi

using host::capi::fail;

extern "C" {

void owpg_open_options_init(owpg_open_options* options) {
  if (options == nullptr) return;
  *options = owpg_open_options{};
  options->struct_size = sizeof *options;
}

owpg_status owpg_open_file(const char* path, const owpg_open_options* options,
                           owpg_picture** picture) {
  if (picture == nullptr) return fail(OWPG_ERROR_INVALID, "no place for the picture");
  *picture = nullptr;
  if (path == nullptr || *path == '\0') return fail(OWPG_ERROR_INVALID, "no file named");
  try {
    return host::capi::open(host::Source::file(path), options, picture);
  } catch (const std::bad_alloc&) {
    return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  }
}

owpg_status owpg_open_memory(const void* data, size_t size, const owpg_open_options* options,
                             owpg_picture** picture) {
  if (picture == nullptr) return fail(OWPG_ERROR_INVALID, "no place for the picture");
  *picture = nullptr;
  if (data == nullptr && size != 0) return fail(OWPG_ERROR_INVALID, "no bytes given");
  try {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::vector<std::uint8_t> copy(bytes, bytes + size);
    return host::capi::open(host::Source::memory(copy, "the picture in memory"), options,
                            picture);
  } catch (const std::bad_alloc&) {
    return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  }
}

void owpg_close(owpg_picture* picture) { delete picture; }

owpg_status owpg_check_memory(const void* data, size_t size) {
  if (data == nullptr && size != 0) return fail(OWPG_ERROR_INVALID, "no bytes given");
  try {
    std::unique_ptr<host::FilterHost> host;
    if (const owpg_status status = host::capi::openFilterHost(host); status != OWPG_OK) {
      return status;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::vector<std::uint8_t> copy(bytes, bytes + size);
    const host::Report report = host->checkSource(host::Source::memory(copy, "the data"));
    if (!report.ok()) return fail(host::capi::statusOf(report), "the data " + report.message);
    if (report.majorVersion != 1 && report.majorVersion != 2) {
      return fail(OWPG_ERROR_UNSUPPORTED,
                  "the data is a WPG picture of version " + std::to_string(report.majorVersion));
    }
    return host::capi::succeed();
  } catch (const std::bad_alloc&) {
    return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  }
}

owpg_status owpg_get_info(const owpg_picture* picture, owpg_info* info) {
  if (picture == nullptr || info == nullptr) return fail(OWPG_ERROR_INVALID, "no picture");
  *info = picture->info;
  return host::capi::succeed();
}

}  // extern "C"
