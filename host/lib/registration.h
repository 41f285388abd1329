// SPDX-License-Identifier: MIT
// What a filter registers through GetFilterInfo: the host allocates one
// entry per registered format and keeps the filter's description of it in
// the part of the entry that is the host's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filter/boundary/host_records.h"

namespace host {

class FilterModule;

// The host's entry: the record a filter sees, then what the host keeps.
// Standard layout, so a FilterEntry pointer from the filter list converts
// back to the whole entry.
struct RegisteredFormat {
  glib::FilterEntry entry{};  // first: the filter writes checkFormat here
  std::uint32_t formatId = 0;
  std::int32_t value = 0;  // the third registration argument, carried along
  std::uint32_t signatureLength = 0;
  std::uint8_t signature[16] = {};
  char extension[16] = {};
  char dialogFilter[128] = {};
  char shortName[32] = {};
};

// The host's registration function, passed to GetFilterInfo. Texts longer
// than the entry's fields are cut; a signature longer than 16 bytes keeps
// its first 16 and its length.
glib::FilterEntry* registerFormat(std::uint32_t formatId, std::uint32_t signatureLength,
                                  std::int32_t value, const std::uint8_t* signature,
                                  const char* extension, const char* dialogFilter,
                                  const char* shortName);

// The formats of one filter, registered by calling its GetFilterInfo with
// selector 0; owns the entries and the list's block.
class Registrations {
 public:
  Registrations() = default;
  Registrations(const Registrations&) = delete;
  Registrations& operator=(const Registrations&) = delete;
  ~Registrations();

  // Runs the filter's registration; false when it registered nothing.
  bool registerFilter(const FilterModule& module);

  std::uint32_t count() const { return list_.count; }
  RegisteredFormat& at(std::uint32_t i) const;
  const glib::FilterRegistration& record() const { return registration_; }

 private:
  glib::HostPointerList list_{};
  glib::FilterRegistration registration_{};
};

}  // namespace host
