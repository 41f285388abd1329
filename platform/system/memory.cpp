// SPDX-License-Identifier: MIT
// Page allocation over mmap: fresh anonymous pages come zero-filled, which is
// what VirtualAlloc promises. Every block is listed by its address, so that
// VirtualFree can unmap all of it, VirtualProtect can check what it is asked
// to change, and the platform can hold a read-only block's pages for a
// recording (shared_pages.h).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/system/shared_pages.h"
#include "platform/system/windows.h"

namespace platform::system {

SharedPages::~SharedPages() { munmap(const_cast<unsigned char*>(data()), length_); }

}  // namespace platform::system

namespace {

using platform::system::SharedPages;

std::size_t pageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

struct Block {
  std::shared_ptr<SharedPages> pages;  // the caller's share; holders have the others
  bool readOnly = false;               // PAGE_READONLY as a whole
};

struct Blocks {
  std::mutex mutex;
  std::map<std::uintptr_t, Block> byAddress;
};

Blocks& blocks() {
  // Never destroyed: a recording holding pages may outlive static destruction.
  static Blocks* const all = new Blocks;
  return *all;
}

unsigned char* mapPages(std::size_t length) {
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
}

// The pages' own record, which unmaps them with the last share; null (and
// the pages unmapped) when it cannot be had.
std::shared_ptr<SharedPages> sharePages(unsigned char* data, std::size_t length) {
  try {
    return std::make_shared<SharedPages>(data, length);
  } catch (const std::bad_alloc&) {
    munmap(data, length);
    return nullptr;
  }
}

// Gives the holders of a block's pages a read-only copy, so that the caller
// can write its own; false when the copy cannot be had.
bool copyForHolders(Block& block) {
  const std::size_t length = block.pages->length();
  auto* data = const_cast<unsigned char*>(block.pages->data());
  unsigned char* copy = mapPages(length);
  if (copy == nullptr) return false;
  std::memcpy(copy, data, length);
  mprotect(copy, length, PROT_READ);
  std::shared_ptr<SharedPages> own;
  try {
    own = std::make_shared<SharedPages>(data, length);
  } catch (const std::bad_alloc&) {
    munmap(copy, length);
    return false;
  }
  block.pages->moveToCopy(copy);
  block.pages = std::move(own);
  return true;
}

}  // namespace

namespace platform::system {

std::shared_ptr<const SharedPages> holdReadOnlyPages(const void* data, std::size_t bytes,
                                                     std::size_t& offset) {
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  std::lock_guard<std::mutex> lock(blocks().mutex);
  auto& all = blocks().byAddress;
  auto it = all.upper_bound(address);
  if (it == all.begin()) return nullptr;
  --it;
  const std::size_t length = it->second.pages->length();
  const std::uintptr_t start = it->first;
  if (!it->second.readOnly || address - start > length || bytes > length - (address - start))
    return nullptr;
  offset = address - start;
  return it->second.pages;
}

bool inReadOnlyPages(const void* data, std::size_t bytes) {
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = bytes > UINTPTR_MAX - address ? UINTPTR_MAX : address + bytes;
  std::lock_guard<std::mutex> lock(blocks().mutex);
  auto& all = blocks().byAddress;
  // The block that starts at or before data, then every one that starts
  // before its end.
  auto it = all.upper_bound(address);
  if (it != all.begin()) --it;
  for (; it != all.end() && it->first < end; ++it) {
    if (it->second.readOnly && it->first + it->second.pages->length() > address) return true;
  }
  return false;
}

}  // namespace platform::system

extern "C" {

void* VirtualAlloc(void* address, SIZE_T size, DWORD allocationType, DWORD protect) {
  // Only fresh read-write commitments are supported; placing at a chosen
  // address is something no caller needs.
  if (address != nullptr || size == 0 || protect != PAGE_READWRITE ||
      (allocationType & MEM_COMMIT) == 0)
    return nullptr;
  const std::size_t page = pageSize();
  if (size > SIZE_MAX - page) return nullptr;
  const std::size_t length = (size + page - 1) / page * page;
  unsigned char* data = mapPages(length);
  if (data == nullptr) return nullptr;
  std::shared_ptr<SharedPages> pages = sharePages(data, length);
  if (!pages) return nullptr;
  try {
    std::lock_guard<std::mutex> lock(blocks().mutex);
    blocks().byAddress.emplace(reinterpret_cast<std::uintptr_t>(data), Block{std::move(pages)});
  } catch (const std::bad_alloc&) {
    return nullptr;  // the pages go with their record
  }
  return data;
}

BOOL VirtualFree(void* address, SIZE_T size, DWORD freeType) {
  // Releasing takes the whole allocation and requires size 0.
  if (address == nullptr || size != 0 || freeType != MEM_RELEASE) return 0;
  std::shared_ptr<SharedPages> pages;
  {
    std::lock_guard<std::mutex> lock(blocks().mutex);
    auto& all = blocks().byAddress;
    auto it = all.find(reinterpret_cast<std::uintptr_t>(address));
    if (it == all.end()) return 0;
    pages = std::move(it->second.pages);
    all.erase(it);
  }
  return 1;  // the pages are unmapped here unless a recording still holds them
}

BOOL VirtualProtect(void* address, SIZE_T size, DWORD newProtect, DWORD* oldProtect) {
  // Whole blocks only, read-only or read-write: what a caller handing its
  // pixels over, and taking them back, needs.
  if (oldProtect == nullptr || size == 0 ||
      (newProtect != PAGE_READONLY && newProtect != PAGE_READWRITE))
    return 0;
  std::lock_guard<std::mutex> lock(blocks().mutex);
  auto& all = blocks().byAddress;
  auto it = all.find(reinterpret_cast<std::uintptr_t>(address));
  if (it == all.end()) return 0;
  Block& block = it->second;
  const std::size_t length = block.pages->length();
  if (size > length || size <= length - pageSize()) return 0;
  const bool readOnly = newProtect == PAGE_READONLY;
  if (readOnly != block.readOnly) {
    // What a recording holds never changes under it.
    if (!readOnly && block.pages.use_count() > 1 && !copyForHolders(block)) return 0;
    if (mprotect(address, length, readOnly ? PROT_READ : PROT_READ | PROT_WRITE) != 0) return 0;
  }
  *oldProtect = block.readOnly ? PAGE_READONLY : PAGE_READWRITE;
  block.readOnly = readOnly;
  return 1;
}

}  // extern "C"
