// SPDX-License-Identifier: MIT
// A filter module loaded with dlopen: its four exports, looked up by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filter/boundary/host_records.h"
#include "filter/boundary/result_codes.h"

class VStream;

namespace host {

// The exports' types as the filter defines them: a call through a pointer
// of another type (even one returning the same 32 bits) is undefined.
using GetFilterInfoFunction = glib::ResultCode (*)(std::uint32_t selector,
                                                   glib::FilterRegistration* registration);
using CheckImageFormatFunction = glib::ResultCode (*)(VStream* stream);
using GetFileInfoFunction = glib::ResultCode (*)(const char* path, glib::HostContext* context,
                                                 glib::WPGInfo** info);
using LoadImageDataFunction = glib::ResultCode (*)(const char* path, glib::HostContext* context);

class FilterModule {
 public:
  // Loads the module at path; on failure returns null and error says why
  // (the loader's own text, or the first export it lacks).
  static std::unique_ptr<FilterModule> open(const std::string& path, std::string& error);

  FilterModule(const FilterModule&) = delete;
  FilterModule& operator=(const FilterModule&) = delete;
  // Unloads the module: everything it handed out whose code lives in it
  // (an information record's destructor) must be gone before.
  ~FilterModule();

  const std::string& path() const { return path_; }

  GetFilterInfoFunction getFilterInfo = nullptr;
  CheckImageFormatFunction checkImageFormat = nullptr;
  GetFileInfoFunction getFileInfo = nullptr;
  LoadImageDataFunction loadImageData = nullptr;

 private:
  FilterModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::string path_;
};

}  // namespace host
