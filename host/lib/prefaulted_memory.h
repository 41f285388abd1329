// SPDX-License-Identifier: MIT
// A block of memory that is about to be written whole, once: a raster, or
// the filtered rows of a PNG. A large block is mapped with all its pages at
// once, since faulting them in one at a time as they are first written
// takes about twice as long (2 MiB: 1.3 against 0.65 ms here); a small
// one, or one whose mapping fails, comes from new. Neither is zeroed.
#pragma once

#include <cstddef>
#include <memory>

namespace host {

class PrefaultedMemory {
 public:
  // get() is null when even new has no memory for size bytes.
  explicit PrefaultedMemory(std::size_t size);
  ~PrefaultedMemory();
  PrefaultedMemory(const PrefaultedMemory&) = delete;
  PrefaultedMemory& operator=(const PrefaultedMemory&) = delete;

  unsigned char* get() const { return mapped_ != nullptr ? mapped_ : owned_.get(); }
  // Gives the memory back before the object ends.
  void release();

 private:
  std::size_t size_;
  unsigned char* mapped_ = nullptr;
  std::unique_ptr<unsigned char[]> owned_;
};

}  // namespace host
