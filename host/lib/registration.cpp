// SPDX-License-Identifier: MIT
#include "host/lib/registration.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "host/lib/filter_module.h"

namespace host {
namespace {

static_assert(std::is_standard_layout_v<RegisteredFormat>);
static_assert(offsetof(RegisteredFormat, entry) == 0);

// Registrations are few; four slots, then four more at a time.
constexpr std::uint32_t kListGrowStep = 4;

template <std::size_t N>
void copyText(char (&to)[N], const char* from) {
  if (from == nullptr) return;
  const std::size_t n = strnlen(from, N - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

glib::FilterEntry* registerFormat(std::uint32_t formatId, std::uint32_t signatureLength,
                                  std::int32_t value, const std::uint8_t* signature,
                                  const char* extension, const char* dialogFilter,
                                  const char* shortName) {
  auto* format = new RegisteredFormat;
  format->formatId = formatId;
  format->value = value;
  format->signatureLength = signatureLength;
  if (signature != nullptr) {
    std::memcpy(format->signature, signature,
                std::min<std::size_t>(signatureLength, sizeof format->signature));
  }
  copyText(format->extension, extension);
  copyText(format->dialogFilter, dialogFilter);
  copyText(format->shortName, shortName);
  return &format->entry;
}

Registrations::~Registrations() {
  for (std::uint32_t i = 0; i < list_.count; ++i) delete &at(i);
  std::free(list_.items);
}

bool Registrations::registerFilter(const FilterModule& module) {
  if (list_.items == nullptr) {
    list_.growStep = kListGrowStep;
    list_.items = static_cast<void**>(std::malloc(kListGrowStep * sizeof(void*)));
    if (list_.items == nullptr) return false;
    list_.capacity = kListGrowStep;
  }
  registration_.registerFormat = &registerFormat;
  registration_.filterList = &list_;
  const std::uint32_t before = list_.count;
  module.getFilterInfo(0, &registration_);
  return list_.count > before;
}

RegisteredFormat& Registrations::at(std::uint32_t i) const {
  return *reinterpret_cast<RegisteredFormat*>(list_.items[i]);
}

}  // namespace host
