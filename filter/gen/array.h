// SPDX-License-Identifier: MIT
// Growable arrays of plain elements. The layout crosses to the host (a
// layer's byte arrays, the message strings), so the fields stay in this
// order: vtable, count, capacity, initialSize, growStep, data. Elements are
// moved with a plain memory copy and never destroyed; growth is exact.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "filter/gen/errors.h"

namespace gen {

class base_array {
 public:
  virtual ~base_array() = default;

  std::uint32_t count = 0;     // elements in use (a string counts its terminator)
  std::uint32_t capacity = 0;  // elements allocated
  std::uint32_t initialSize;   // as given at construction
  std::uint32_t growStep;      // elements added when an append finds the array full; never 0

 protected:
  base_array(std::uint32_t initial, std::uint32_t step) : initialSize(initial), growStep(step) {}
  base_array(const base_array&) = default;
  base_array& operator=(const base_array&) = default;
};

template <class T>
class array : public base_array {
 public:
  // Called per element by forEach; a result of 0 stops the walk there.
  using Visitor = int (*)(T* element, void* argument);

  // Every array in the filter is built with (64, 32).
  array(std::uint32_t initial = 64, std::uint32_t step = 32) : base_array(initial, step) {
    if (initial != 0) reserve(initial);
  }
  array(const array& other) : base_array(other.initialSize, other.growStep) {
    reserve(other.capacity > other.count ? other.capacity : other.count);
    copyElements(data, other.data, other.count);
    count = other.count;
  }
  array(array&& other) noexcept : base_array(other) {
    data = other.data;
    other.data = nullptr;
    other.count = 0;
    other.capacity = 0;
  }
  array& operator=(const array& other) {
    if (this != &other) {
      reserve(other.count);
      copyElements(data, other.data, other.count);
      count = other.count;
    }
    return *this;
  }
  array& operator=(array&& other) noexcept {
    if (this != &other) {
      ::operator delete(data);
      count = other.count;
      capacity = other.capacity;
      initialSize = other.initialSize;
      growStep = other.growStep;
      data = other.data;
      other.data = nullptr;
      other.count = 0;
      other.capacity = 0;
    }
    return *this;
  }
  ~array() override { ::operator delete(data); }

  // The index of the first element for which function returns 0, or -1.
  virtual std::int32_t forEach(void* argument, Visitor function) {
    for (std::uint32_t i = 0; i < count; ++i)
      if (function(&data[i], argument) == 0) return static_cast<std::int32_t>(i);
    return -1;
  }

  // Room for exactly n elements; a smaller n only lowers the count. On
  // failure the array keeps its block, elements and capacity.
  void reserve(std::uint32_t n) {
    if (n <= capacity) {
      if (count > n) count = n;
      return;
    }
    if (static_cast<std::uint64_t>(n) * sizeof(T) > SIZE_MAX) throw genlib_out_of_memory();
    T* block = static_cast<T*>(::operator new (std::size_t{n} * sizeof(T), std::nothrow));
    if (block == nullptr) throw genlib_out_of_memory();
    // Elements with an initial state (a group entry's identity transform)
    // start from it; plain data is left as allocated.
    if constexpr (!std::is_trivially_default_constructible_v<T>)
      for (std::uint32_t i = 0; i < n; ++i) new (&block[i]) T();
    // count never exceeds capacity, which is below n; the bound says so to
    // the optimiser, which otherwise warns of a copy past the new block.
    copyElements(block, data, count < n ? count : n);
    ::operator delete(data);
    data = block;
    capacity = n;
  }

  void append(const T& element) {
    if (count == capacity) {
      if (growStep > UINT32_MAX - capacity) throw genlib_out_of_memory();
      // Copy first: element may live in the block that is about to move.
      const T copy = element;
      reserve(capacity + growStep);
      copyElements(&data[count], &copy, 1);
    } else {
      copyElements(&data[count], &element, 1);
    }
    ++count;
  }

  T& operator[](std::uint32_t i) {
    if (i >= count) throw genlib_out_of_range(i, count);
    return data[i];
  }
  const T& operator[](std::uint32_t i) const {
    if (i >= count) throw genlib_out_of_range(i, count);
    return data[i];
  }

  T* data = nullptr;  // null until something is reserved

 protected:
  static void copyElements(T* to, const T* from, std::uint32_t n) {
    if (n != 0)
      std::memcpy(static_cast<void*>(to), static_cast<const void*>(from),
                  std::size_t{n} * sizeof(T));
  }
};

}  // namespace gen
