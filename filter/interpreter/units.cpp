// SPDX-License-Identifier: MIT
#include "filter/interpreter/units.h"

#include "platform/system/windows.h"

namespace glib {

ScreenResolution screenResolution() {
  HDC dc = GetDC(nullptr);
  const ScreenResolution r{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  ReleaseDC(nullptr, dc);
  return r;
}

}  // namespace glib
