// SPDX-License-Identifier: MIT
// The real filter behind a front that ends its process on marked files, as
// a crash in a decoder would: a picture whose bytes hold "crash:abort"
// aborts, one holding "crash:kill" is killed. Everything else goes to the
// real filter, so the other files of a batch convert as usual.
#include <dlfcn.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "filter/boundary/host_records.h"
#include "filter/boundary/result_codes.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void* realFilter() {
  static void* module = ::dlopen(OWPG_FILTER_MODULE, RTLD_NOW | RTLD_LOCAL);
  return module;
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(realFilter(), name));
}

void endIfMarked(const char* path, const glib::HostContext* context) {
  std::string bytes;
  if (context != nullptr && context->memorySize != 0) {
    bytes.assign(reinterpret_cast<const char*>(context->memoryData), context->memorySize);
  } else if (path != nullptr) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (bytes.find("crash:abort") != std::string::npos) std::abort();
  if (bytes.find("crash:kill") != std::string::npos) std::raise(SIGKILL);
}

}  // namespace

EXPORT glib::ResultCode GetFilterInfo(std::uint32_t selector,
                                      glib::FilterRegistration* registration) {
  return real<glib::ResultCode (*)(std::uint32_t, glib::FilterRegistration*)>("GetFilterInfo")(
      selector, registration);
}

EXPORT glib::ResultCode CheckImageFormat2(VStream* stream) {
  return real<glib::ResultCode (*)(VStream*)>("CheckImageFormat2")(stream);
}

EXPORT glib::ResultCode GetFileInfo(const char* path, glib::HostContext* context,
                                    glib::WPGInfo** info) {
  return real<glib::ResultCode (*)(const char*, glib::HostContext*, glib::WPGInfo**)>(
      "GetFileInfo")(path, context, info);
}

EXPORT glib::ResultCode LoadImageData(const char* path, glib::HostContext* context) {
  endIfMarked(path, context);
  return real<glib::ResultCode (*)(const char*, glib::HostContext*)>("LoadImageData")(path,
                                                                                      context);
}
