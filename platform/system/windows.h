// SPDX-License-Identifier: MIT
// The system calls the filter makes: the screen's device context and its
// resolution, MulDiv, page allocation, the module-load hook, and the few
// runtime extras the streams use. Types carry their 32-bit meanings.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {

using INT = std::int32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using BOOL = std::int32_t;
using LANGID = std::uint16_t;
using SIZE_T = std::size_t;

struct HWND__;
struct HDC__;
struct HINSTANCE__;
using HWND = HWND__*;
using HDC = HDC__*;
using HMODULE = HINSTANCE__*;

// Device capabilities answered by GetDeviceCaps.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// VirtualAlloc, VirtualFree and VirtualProtect flags.
inline constexpr DWORD MEM_COMMIT = 0x1000;
inline constexpr DWORD MEM_RESERVE = 0x2000;
inline constexpr DWORD MEM_RELEASE = 0x8000;
inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;

// Module notifications.
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;

// GetDC(nullptr) gives the virtual screen; other windows do not exist.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);

// a * b / c with a 64-bit product, rounded to nearest, halves away from zero;
// -1 when c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// Zero-filled pages; null when the size is 0 or cannot be had.
void* VirtualAlloc(void* address, SIZE_T size, DWORD allocationType, DWORD protect);
BOOL VirtualFree(void* address, SIZE_T size, DWORD freeType);
// Makes a whole block read-only or read-write again; other ranges and
// protections are refused. A read-only block drawn as a bitmap is kept by
// the recording without a copy.
BOOL VirtualProtect(void* address, SIZE_T size, DWORD newProtect, DWORD* oldProtect);

BOOL DisableThreadLibraryCalls(HMODULE module);

// Runtime extras: the length of an open file, and formatting that reports a
// text that does not fit with a negative result.
long _filelength(int fd);
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

}  // extern "C"

namespace platform::system {

inline constexpr int kDefaultScreenDpi = 96;

// The virtual screen's resolution, 96 by 96 unless the host sets another;
// values of 0 or less are taken as 96, larger ones than kMaxScreenDpi
// (platform/system/limits.h) as that.
void setScreenResolution(int dpiX, int dpiY);
int screenResolutionX();
int screenResolutionY();

// The resolution this thread's calls see while it lives, over the one set
// for the process: a library that opens pictures for its caller at a
// resolution of the caller's changes nothing the caller's other threads see.
class ThreadScreenResolution {
 public:
  ThreadScreenResolution(int dpiX, int dpiY);
  ThreadScreenResolution(const ThreadScreenResolution&) = delete;
  ThreadScreenResolution& operator=(const ThreadScreenResolution&) = delete;
  ~ThreadScreenResolution();

 private:
  int previousX_;
  int previousY_;
};

// True once a module has switched off its thread notifications (for tests).
bool threadLibraryCallsDisabled();

// A module's entry point, called with DLL_PROCESS_ATTACH when the shared
// object is loaded and DLL_PROCESS_DETACH when it is unloaded.
using ModuleEntry = BOOL (*)(HMODULE module, DWORD reason, void* reserved);

}  // namespace platform::system

// Binds a module's entry point to the loader's load and unload of its shared
// object, the way the system calls it at process attach and detach.
#define PLATFORM_MODULE_ENTRY(entry)                         \
  namespace {                                                \
  __attribute__((constructor)) void platformModuleAttach() { \
    entry(nullptr, DLL_PROCESS_ATTACH, nullptr);             \
  }                                                          \
  __attribute__((destructor)) void platformModuleDetach() {  \
    entry(nullptr, DLL_PROCESS_DETACH, nullptr);             \
  }                                                          \
  }
