// SPDX-License-Identifier: MIT
// A version-2 picture embedded in another (format code 2) is loaded as a
// picture of its own, over its bytes, and drawn into the capsule's box like
// any decoded picture, so that what the outer picture drew so far stays.
#include <cstdint>
#include <memory>

#include "filter/stream/little_endian.h"
#include "filter/stream/vmem_stream.h"
#include "filter/wpg2/embedded_picture.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

constexpr std::uint32_t kPrefixBytes = 16;
constexpr std::uint8_t kSignature[4] = {0xFF, 'W', 'P', 'C'};
constexpr std::uint8_t kMajorVersion = 2;

// Where the records start: right away, or after a prefix of their own when
// the bytes carry one. Returns false for a prefix that cannot be loaded.
bool firstRecord(const std::uint8_t* data, std::uint32_t size, std::uint32_t& offset) {
  offset = 0;
  if (size < kPrefixBytes || data[0] != kSignature[0] || data[1] != kSignature[1] ||
      data[2] != kSignature[2] || data[3] != kSignature[3])
    return true;
  const std::uint32_t dataOffset = stream_bytes::le32(data + 4);
  const std::uint8_t major = data[10];
  const std::uint16_t key = stream_bytes::le16(data + 12);
  if (major != kMajorVersion || key != 0 || dataOffset < kPrefixBytes || dataOffset > size)
    return false;
  offset = dataOffset;
  return true;
}

}  // namespace

void WPG2::drawEmbeddedWpg2(const std::uint8_t* data, std::uint32_t size) {
  if (graphics() == nullptr || nestingDepth >= kMaxEmbeddedDepth) return;
  std::uint32_t offset = 0;
  if (!firstRecord(data, size, offset)) return;

  VMemStream memory(const_cast<std::uint8_t*>(data), size);
  if (!memory.seek(static_cast<std::int32_t>(offset), VStream::kFromStart)) return;

  // No progress reports: the host follows the outer picture's records. The
  // host is shared so that pictures inside this one decode too.
  WPG2 inner(&memory, nullptr, 0, host);
  inner.nestingDepth = nestingDepth + 1;
  // Its bitmaps stay with this picture, so they claim on this one's budget.
  inner.shareBudget(*this);
  // A picture cut short still shows what it drew before the break.
  inner.load();

  const std::unique_ptr<platform::graphics::Metafile> picture = inner.finishPicture();
  if (picture == nullptr) return;

  drawIntoCapsule(picture->native());
}

}  // namespace glib
