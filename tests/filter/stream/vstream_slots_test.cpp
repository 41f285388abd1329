// SPDX-License-Identifier: MIT
// The host implements VStream itself, so the order of the operations in the
// virtual table is a contract. The slot of a virtual member is read from its
// member pointer (the table offset plus one, under the Itanium C++ ABI).
#include "filter/stream/vstream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

template <class F>
std::ptrdiff_t slotOf(F member) {
  struct Representation {
    std::ptrdiff_t pointer;
    std::ptrdiff_t adjustment;
  } r;
  static_assert(sizeof(member) == sizeof r);
  std::memcpy(&r, &member, sizeof r);
  return (r.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(VStreamSlots, OperationsFollowTheDestructorInContractOrder) {
  // The destructor takes the first two entries (complete and deleting).
  const std::ptrdiff_t slots[] = {
      slotOf(&VStream::open),      slotOf(&VStream::seek),        slotOf(&VStream::eof),
      slotOf(&VStream::bad),       slotOf(&VStream::error),       slotOf(&VStream::tell),
      slotOf(&VStream::size),      slotOf(&VStream::modTime),     slotOf(&VStream::readByte),
      slotOf(&VStream::readWord),  slotOf(&VStream::readDword),   slotOf(&VStream::readQword),
      slotOf(&VStream::read),      slotOf(&VStream::readLine),    slotOf(&VStream::writeByte),
      slotOf(&VStream::writeWord), slotOf(&VStream::writeDword),  slotOf(&VStream::writeQword),
      slotOf(&VStream::write),     slotOf(&VStream::writeString), slotOf(&VStream::writeFormatted),
      slotOf(&VStream::close),
  };
  ASSERT_EQ(std::size(slots), 22u);  // with the destructor, 23 operations
  for (std::size_t i = 0; i < std::size(slots); ++i)
    EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i + 2)) << i;
}

}  // namespace
