// SPDX-License-Identifier: MIT
// The two exports that register the filter and recognise its files.
#pragma once

#include <cstdint>

#include "filter/boundary/host_records.h"
#include "filter/boundary/result_codes.h"

class VStream;

namespace glib {

// Arguments of the registration call.
inline constexpr std::uint32_t kSignatureLength = 4;
inline constexpr std::int32_t kRegistrationValue = -1;
inline constexpr std::uint32_t kRegistrationWord = 0x703;
inline constexpr const char* kExtension = "wpg";
inline constexpr const char* kDialogFilter = "|WPG - WordPerfect Graphics|*.wpg";
inline constexpr const char* kShortName = "owpg";

}  // namespace glib

extern "C" {

// Registers the format once per call with selector 0; other selectors are
// not for this filter and change nothing.
glib::ResultCode GetFilterInfo(std::uint32_t selector, glib::FilterRegistration* registration);

// RCOK when the first 3072 positions of stream hold the signature, NSUP when
// not, BADI when a seek fails. The stream is left where the search ended.
glib::ResultCode CheckImageFormat2(VStream* stream);

}  // extern "C"
