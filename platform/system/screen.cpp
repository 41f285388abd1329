// SPDX-License-Identifier: MIT
// The virtual screen: one device context whose resolution the host may set.
#include <algorithm>
#include <atomic>

#include "platform/system/limits.h"
#include "platform/system/windows.h"

namespace {

std::atomic<int> screenDpiX{platform::system::kDefaultScreenDpi};
std::atomic<int> screenDpiY{platform::system::kDefaultScreenDpi};
// A thread's own, while a ThreadScreenResolution lives; 0: the process's.
thread_local int threadDpiX = 0;
thread_local int threadDpiY = 0;

// The one context there is; its address is the handle.
struct ScreenDc {
  int unused = 0;
} screenDc;

HDC screenHandle() { return reinterpret_cast<HDC>(&screenDc); }

}  // namespace

namespace platform::system {

namespace {

// A resolution of zero or less would turn every pixel size into nonsense,
// and one beyond the cap would size pictures past every raster limit.
int sane(int dpi) { return dpi <= 0 ? kDefaultScreenDpi : std::min(dpi, kMaxScreenDpi); }

}  // namespace

void setScreenResolution(int dpiX, int dpiY) {
  screenDpiX = sane(dpiX);
  screenDpiY = sane(dpiY);
}

int screenResolutionX() { return threadDpiX > 0 ? threadDpiX : screenDpiX.load(); }
int screenResolutionY() { return threadDpiY > 0 ? threadDpiY : screenDpiY.load(); }

ThreadScreenResolution::ThreadScreenResolution(int dpiX, int dpiY)
    : previousX_(threadDpiX), previousY_(threadDpiY) {
  threadDpiX = sane(dpiX);
  threadDpiY = sane(dpiY);
}

ThreadScreenResolution::~ThreadScreenResolution() {
  threadDpiX = previousX_;
  threadDpiY = previousY_;
}

}  // namespace platform::system

extern "C" {

HDC GetDC(HWND window) { return window == nullptr ? screenHandle() : nullptr; }

int ReleaseDC(HWND window, HDC dc) { return window == nullptr && dc == screenHandle() ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  if (dc != screenHandle()) return 0;
  switch (index) {
    case LOGPIXELSX: return platform::system::screenResolutionX();
    case LOGPIXELSY: return platform::system::screenResolutionY();
    default: return 0;
  }
}

}  // extern "C"
