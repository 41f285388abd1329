#include "filter/boundary/progress.h"

namespace glib {

bool reportProgress(ProgressCallback callback, std::uintptr_t user, std::uint32_t total,
                    std::int32_t current, const char* message) {
  if (callback == nullptr) return true;
  ProgressInfo info;
  info.total = total;
  info.current = current;
  info.userValue = user;
  info.flag = 1;
  info.message.assign(message != nullptr ? message : "");
  return callback(&info);
}

}  // namespace glib
