// SPDX-License-Identifier: MIT
#include "platform/system/limits.h"
#include "platform/system/shared_pages.h"
#include "platform/system/windows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/wpg_builder.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndSignalsFailureWithMinusOne) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {
      {10, 3, 4, 8},    // 7.5
      {10, 1, 4, 3},    // 2.5
      {9, 1, 4, 2},     // 2.25
      {-10, 1, 4, -3},  // -2.5
      {10, -1, 4, -3},
      {10, 1, -4, -3},
      {-10, -1, -4, -3},
      {-10, -1, 4, 3},
      {11, 1, 4, 3},  // 2.75
      {0, 5, 7, 0},
      {65536, 65536, 65536, 65536},  // the product needs 64 bits
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},
      {5, 5, 0, -1},        // no divisor
      {INT_MAX, 2, 1, -1},  // too large
      {INT_MIN, -1, 1, -1},
      {INT_MIN, 2, 1, -1},  // too small
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Screen, DeviceContextAndResolution) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, 12345), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);

  platform::system::setScreenResolution(120, 144);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
  platform::system::setScreenResolution(0, -5);  // nonsense falls back to the default
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  // Every host gets the cap, whatever it passes.
  platform::system::setScreenResolution(platform::system::kMaxScreenDpi, INT32_MAX);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), platform::system::kMaxScreenDpi);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), platform::system::kMaxScreenDpi);
  platform::system::setScreenResolution(96, 96);

  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  int someWindow = 0;
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(&someWindow)), nullptr);
}

TEST(VirtualMemory, PagesComeZeroFilledAndAreReleasedWhole) {
  for (SIZE_T size : {SIZE_T{1}, SIZE_T{4096}, SIZE_T{4097}, SIZE_T{1} << 20}) {
    auto* p = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(p, nullptr) << size;
    for (SIZE_T i = 0; i < size; i += 509) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[size - 1], 0);
    std::memset(p, 0x5A, size);
    EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), 1) << size;
  }
}

TEST(VirtualMemory, RequestsThatCannotBeServedAreRefused) {
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, SIZE_MAX, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, SIZE_MAX - 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 16, MEM_RESERVE, PAGE_READWRITE),
            nullptr);  // reserved, not committed
  EXPECT_EQ(VirtualAlloc(nullptr, 16, MEM_COMMIT, PAGE_READONLY), nullptr);
  int here = 0;
  EXPECT_EQ(VirtualAlloc(&here, 16, MEM_COMMIT, PAGE_READWRITE), nullptr);

  void* p = VirtualAlloc(nullptr, 16, MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(VirtualFree(p, 16, MEM_RELEASE), 0);  // a release takes size 0
  EXPECT_EQ(VirtualFree(static_cast<char*>(p) + 8, 0, MEM_RELEASE), 0);
  EXPECT_EQ(VirtualFree(nullptr, 0, MEM_RELEASE), 0);
  EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), 1);
}

// Whether the page at p is mapped, and whether the process may write it
// (a read into it fails with EFAULT instead of faulting when it may not).
bool mapped(const void* p) {
  unsigned char resident = 0;
  void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{4095});
  return mincore(page, 1, &resident) == 0;
}
bool writable(void* p) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const char byte = 7;
  const bool wrote = write(fds[1], &byte, 1) == 1 && read(fds[0], p, 1) == 1;
  close(fds[0]);
  close(fds[1]);
  return wrote;
}

TEST(VirtualMemory, ProtectTurnsWholeBlocksReadOnlyAndBack) {
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, 5000, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  int here = 0;
  DWORD old = 0;
  struct Refused {
    const char* name;
    void* address;
    SIZE_T size;
    DWORD protect;
    DWORD* old;
  } refused[] = {
      {"inside the block", p + 8, 4000, PAGE_READONLY, &old},
      {"not a block", &here, 4, PAGE_READONLY, &old},
      {"no address", nullptr, 5000, PAGE_READONLY, &old},
      {"part of the block", p, 4096, PAGE_READONLY, &old},
      {"past the block", p, 8193, PAGE_READONLY, &old},
      {"no size", p, 0, PAGE_READONLY, &old},
      {"executable", p, 5000, 0x20, &old},
      {"no place for the old protection", p, 5000, PAGE_READONLY, nullptr},
  };
  for (const Refused& c : refused) {
    EXPECT_EQ(VirtualProtect(c.address, c.size, c.protect, c.old), 0) << c.name;
    EXPECT_TRUE(writable(p)) << c.name;
  }

  p[4999] = 9;
  EXPECT_EQ(VirtualProtect(p, 5000, PAGE_READONLY, &old), 1);
  EXPECT_EQ(old, PAGE_READWRITE);
  EXPECT_FALSE(writable(p));
  EXPECT_FALSE(writable(p + 4999));
  EXPECT_EQ(p[4999], 9);
  EXPECT_EQ(VirtualProtect(p, 8192, PAGE_READONLY, &old), 1);  // the whole of the last page
  EXPECT_EQ(old, PAGE_READONLY);
  EXPECT_EQ(VirtualProtect(p, 5000, PAGE_READWRITE, &old), 1);
  EXPECT_EQ(old, PAGE_READONLY);
  EXPECT_TRUE(writable(p + 4999));
  EXPECT_EQ(p[4999], 7);

  EXPECT_EQ(VirtualProtect(p, 5000, PAGE_READONLY, &old), 1);
  EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), 1);  // read-only blocks are released all the same
  EXPECT_FALSE(mapped(p));
  EXPECT_EQ(VirtualProtect(p, 5000, PAGE_READWRITE, &old), 0);
}

// A reader inside the platform (a recording) holding a read-only block sees
// it unchanged whatever its caller does next, and the pages go with the
// last of the two.
TEST(VirtualMemory, HeldPagesOutliveTheirCallerAndNeverChange) {
  using platform::system::holdReadOnlyPages;
  constexpr SIZE_T kSize = 3 * 4096;
  DWORD old = 0;
  std::size_t offset = 99;
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, kSize, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x11, kSize);
  EXPECT_EQ(holdReadOnlyPages(p, kSize, offset), nullptr);  // still writable
  ASSERT_EQ(VirtualProtect(p, kSize, PAGE_READONLY, &old), 1);
  int here = 0;
  EXPECT_EQ(holdReadOnlyPages(&here, sizeof here, offset), nullptr);  // not a block
  EXPECT_EQ(holdReadOnlyPages(p + 4096, kSize, offset), nullptr);     // runs past it
  EXPECT_EQ(offset, 99u);

  // Freed while held: the holder keeps the pages where they are.
  {
    auto held = holdReadOnlyPages(p + 4096, kSize - 4096, offset);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->data(), p);
    EXPECT_EQ(offset, 4096u);
    EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), 1);
    EXPECT_TRUE(mapped(p));
    EXPECT_EQ(held->data()[kSize - 1], 0x11);
  }
  EXPECT_FALSE(mapped(p));

  // Taken back for writing while held twice: both holders move to one copy
  // of what they held, and the caller writes its own pages.
  p = static_cast<unsigned char*>(VirtualAlloc(nullptr, kSize, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x22, kSize);
  ASSERT_EQ(VirtualProtect(p, kSize, PAGE_READONLY, &old), 1);
  auto first = holdReadOnlyPages(p, kSize, offset);
  auto second = holdReadOnlyPages(p + 1, 1, offset);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(offset, 1u);
  ASSERT_EQ(VirtualProtect(p, kSize, PAGE_READWRITE, &old), 1);
  const unsigned char* copy = first->data();
  EXPECT_NE(copy, p);
  std::memset(p, 0x33, kSize);
  for (SIZE_T i = 0; i < kSize; i += 1021) ASSERT_EQ(copy[i], 0x22) << i;
  EXPECT_FALSE(writable(const_cast<unsigned char*>(copy)));
  EXPECT_EQ(holdReadOnlyPages(p, kSize, offset), nullptr);  // writable again
  EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), 1);
  EXPECT_FALSE(mapped(p));
  first.reset();
  EXPECT_TRUE(mapped(copy));
  second.reset();
  EXPECT_FALSE(mapped(copy));
}

TEST(Runtime, FileLengthOfAnOpenDescriptor) {
  const std::string path = wpgtest::writeTempFile(wpgtest::Bytes(1234, 1), "length.bin");
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_filelength(fd), 1234);
  close(fd);
  EXPECT_EQ(_filelength(-1), -1);
}

int format(char* buffer, std::size_t count, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
int format(char* buffer, std::size_t count, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int n = _vsnprintf(buffer, count, fmt, args);
  va_end(args);
  return n;
}

TEST(Runtime, FormattingReportsTextsThatDoNotFit) {
  struct Case {
    std::size_t count;
    int result;
    std::string stored;  // the bytes written, up to count
  };
  // "ab-12" is five characters.
  const Case cases[] = {
      {8, 5, std::string("ab-12\0", 6)},  // fits, terminated
      {5, 5, "ab-12"},                    // exactly: no terminator
      {3, -1, "ab-"},                     // too long: cut, no terminator
      {0, -1, ""},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(format(buffer, c.count, "%s-%d", "ab", 12), c.result) << c.count;
    EXPECT_EQ(std::string(buffer, c.stored.size()), c.stored) << c.count;
    EXPECT_EQ(buffer[c.stored.size()], '#') << c.count;  // nothing beyond
  }
  const std::string longText(600, 'w');
  char small[300];
  EXPECT_EQ(format(small, sizeof small, "%s", longText.c_str()), -1);
  EXPECT_EQ(small[299], 'w');
}

}  // namespace
