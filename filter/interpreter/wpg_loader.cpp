// SPDX-License-Identifier: MIT
// The record loop both versions share.
#include "filter/interpreter/wpg_loader.h"

#include "filter/interpreter/record_framing.h"
#include "filter/stream/vstream.h"

namespace glib {

bool WPGLoader::load() {
  const std::uint32_t firstRecord = stream->tell();
  std::uint32_t total = 0;
  if (!countRecords(total)) return false;
  stream->seek(static_cast<std::int32_t>(firstRecord), VStream::kFromStart);
  startRecords();

  LoadProgress reports(progress, userValue, total);
  bool cancelled = false;
  for (std::uint32_t i = 1;; ++i) {
    if (!reports.beforeRecord(i)) {
      cancelled = true;
      break;
    }
    bool end = false;
    if (!nextRecord(end)) return false;
    if (end) break;
  }

  reports.finish();
  return !cancelled;
}

}  // namespace glib
