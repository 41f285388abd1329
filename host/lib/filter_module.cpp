// SPDX-License-Identifier: MIT
#include "host/lib/filter_module.h"

#include <dlfcn.h>

namespace host {
namespace {

template <class Function>
bool lookUp(void* handle, const char* name, Function& out, std::string& error) {
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) {
    error = std::string("the module does not export ") + name;
    return false;
  }
  out = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

std::unique_ptr<FilterModule> FilterModule::open(const std::string& path, std::string& error) {
  // A bare name would make dlopen search the library path, loading some
  // other module of that name; "./" keeps a relative path relative.
  const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
  ::dlerror();
  // RTLD_LOCAL: the module's symbols stay its own, so two filters (or the
  // host's copies of shared helpers) never bind to each other.
  void* handle = ::dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : "cannot load " + path;
    return nullptr;
  }
  std::unique_ptr<FilterModule> module(new FilterModule(handle, path));
  if (!lookUp(handle, "GetFilterInfo", module->getFilterInfo, error) ||
      !lookUp(handle, "CheckImageFormat2", module->checkImageFormat, error) ||
      !lookUp(handle, "GetFileInfo", module->getFileInfo, error) ||
      !lookUp(handle, "LoadImageData", module->loadImageData, error)) {
    return nullptr;
  }
  return module;
}

FilterModule::~FilterModule() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

}  // namespace host
