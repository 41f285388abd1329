// SPDX-License-Identifier: MIT
// Pages that VirtualAlloc gave out, held by readers inside the platform (a
// recording keeps a bitmap's pixels this way instead of copying them). Only
// a block its caller made read-only as a whole with VirtualProtect can be
// held, so nothing can write it while it is shared: VirtualFree leaves the
// pages to their holders, and making the block writable again first moves
// the holders onto a copy of their own.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace platform::system {

class SharedPages {
 public:
  SharedPages(unsigned char* data, std::size_t length) : data_(data), length_(length) {}
  ~SharedPages();
  SharedPages(const SharedPages&) = delete;
  SharedPages& operator=(const SharedPages&) = delete;

  // Where the pages are now; read it for each use, since it changes once
  // when the block's caller takes the block back for writing.
  const unsigned char* data() const { return data_.load(std::memory_order_acquire); }
  std::size_t length() const { return length_; }

  // Hands the holders a read-only copy of the pages, which they unmap.
  void moveToCopy(unsigned char* copy) { data_.store(copy, std::memory_order_release); }

 private:
  std::atomic<unsigned char*> data_;
  std::size_t length_;  // whole pages
};

// The pages holding [data, data + bytes) when they lie in one block of
// VirtualAlloc that is read-only as a whole, with offset set to where the
// bytes start in them; null otherwise.
std::shared_ptr<const SharedPages> holdReadOnlyPages(const void* data, std::size_t bytes,
                                                     std::size_t& offset);

// Whether any of [data, data + bytes) lies in a block of VirtualAlloc that
// its caller made read-only: writing there would fault.
bool inReadOnlyPages(const void* data, std::size_t bytes);

}  // namespace platform::system
