// SPDX-License-Identifier: MIT
// A filter module loaded with dlopen: its four exports, looked up by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filter/boundary/host_records.h"

class VStream;

namespace host {

using GetFilterInfoFunction = std::uint32_t (*)(std::uint32_t selector,
                                                glib::FilterRegistration* registration);
using CheckImageFormatFunction = std::uint32_t (*)(VStream* stream);
using GetFileInfoFunction = std::uint32_t (*)(const char* path, glib::HostContext* context,
                                              glib::WPGInfo** info);
using LoadImageDataFunction = std::uint32_t (*)(const char* path, glib::HostContext* context);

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
