// SPDX-License-Identifier: MIT
#include "host/lib/prefaulted_memory.h"

#include <sys/mman.h>

#include <new>

namespace host {

PrefaultedMemory::PrefaultedMemory(std::size_t size) : size_(size) {
  // Below this, malloc's own heap serves it, often from pages already in.
  constexpr std::size_t kMapFrom = std::size_t(256) << 10;
  if (size >= kMapFrom) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p != MAP_FAILED) {
      mapped_ = static_cast<unsigned char*>(p);
      return;
    }
  }
  owned_.reset(new (std::nothrow) unsigned char[size]);
}

PrefaultedMemory::~PrefaultedMemory() { release(); }

void PrefaultedMemory::release() {
  if (mapped_ != nullptr) ::munmap(mapped_, size_);
  mapped_ = nullptr;
  owned_.reset();
}

}  // namespace host
