// SPDX-License-Identifier: MIT
#include "filter/boundary/registration.h"

#include "filter/boundary/prefix.h"

namespace {

// The signature as the host compares it, with a terminating zero.
constexpr std::uint8_t kSignatureBytes[5] = {0xFF, 'W', 'P', 'C', 0};

}  // namespace

extern "C" glib::ResultCode GetFilterInfo(std::uint32_t selector,
                                          glib::FilterRegistration* registration) {
  if (selector != 0 || registration == nullptr) return glib::RCOK;
  registration->hostWord8 = glib::kRegistrationWord;
  if (registration->registerFormat == nullptr) return glib::RCOK;
  glib::FilterEntry* entry = registration->registerFormat(
      glib::kWpgFormatId, glib::kSignatureLength, glib::kRegistrationValue, kSignatureBytes,
      glib::kExtension, glib::kDialogFilter, glib::kShortName);
  // A host that could not make an entry gets nothing written through it.
  if (entry == nullptr) return glib::RCOK;
  if (registration->filterList != nullptr) registration->filterList->append(entry);
  entry->checkFormat = CheckImageFormat2;
  return glib::RCOK;
}

extern "C" glib::ResultCode CheckImageFormat2(VStream* stream) {
  if (stream == nullptr) return glib::BADI;
  switch (glib::searchSignature(stream)) {
    case glib::SignatureSearch::Found: return glib::RCOK;
    case glib::SignatureSearch::SeekFailed: return glib::BADI;
    case glib::SignatureSearch::NotFound: break;
  }
  return glib::NSUP;
}
