// SPDX-License-Identifier: MIT
// A filter whose requests throw the containers' exceptions, as the real one
// does when memory runs out: the host must catch them across the module
// boundary and report a failure instead of ending.
#include <cstdint>

#include "filter/boundary/host_records.h"
#include "filter/boundary/result_codes.h"
#include "filter/gen/errors.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

glib::ResultCode checkFormat(VStream*) { return glib::RCOK; }

}  // namespace

EXPORT glib::ResultCode GetFilterInfo(std::uint32_t selector,
                                      glib::FilterRegistration* registration) {
  if (selector != 0) return glib::RCOK;
  static const std::uint8_t signature[] = {0xFF, 'W', 'P', 'C', 0};
  glib::FilterEntry* entry = registration->registerFormat(glib::kWpgFormatId, 4, -1, signature,
                                                          "wpg", "|test|*.wpg", "throwing");
  registration->filterList->append(entry);
  entry->checkFormat = &checkFormat;
  return glib::RCOK;
}

EXPORT glib::ResultCode CheckImageFormat2(VStream* stream) { return checkFormat(stream); }

EXPORT glib::ResultCode GetFileInfo(const char*, glib::HostContext*, glib::WPGInfo** info) {
  *info = new glib::WPGInfo;
  throw gen::genlib_out_of_range(7, 3);
}

EXPORT glib::ResultCode LoadImageData(const char*, glib::HostContext*) {
  throw gen::genlib_out_of_memory();
}
