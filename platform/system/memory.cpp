// SPDX-License-Identifier: MIT
// Page allocation over mmap: fresh anonymous pages come zero-filled, which is
// what VirtualAlloc promises. The mapping's length is kept in a header page
// so that VirtualFree(address, 0, MEM_RELEASE) can unmap all of it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/system/windows.h"

namespace {

std::size_t pageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

extern "C" {

void* VirtualAlloc(void* address, SIZE_T size, DWORD allocationType, DWORD protect) {
  // Only fresh read-write commitments are supported; placing at a chosen
  // address is something no caller needs.
  if (address != nullptr || size == 0 || protect != PAGE_READWRITE ||
      (allocationType & MEM_COMMIT) == 0)
    return nullptr;
  const std::size_t page = pageSize();
  if (size > SIZE_MAX - 2 * page) return nullptr;
  const std::size_t total = (size + page - 1) / page * page + page;
  void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  *static_cast<std::size_t*>(base) = total;
  return static_cast<unsigned char*>(base) + page;
}

BOOL VirtualFree(void* address, SIZE_T size, DWORD freeType) {
  // Releasing takes the whole allocation and requires size 0.
  if (address == nullptr || size != 0 || freeType != MEM_RELEASE) return 0;
  const std::size_t page = pageSize();
  if (reinterpret_cast<std::uintptr_t>(address) % page != 0) return 0;
  void* base = static_cast<unsigned char*>(address) - page;
  const std::size_t total = *static_cast<std::size_t*>(base);
  return munmap(base, total) == 0 ? 1 : 0;
}

}  // extern "C"
