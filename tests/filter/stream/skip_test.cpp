// SPDX-License-Identifier: MIT
// Skipping reads the bytes over, however many: the stream stops at its end
// with eof set, exactly where reading them one by one would leave it.
#include "filter/stream/skip.h"

#include <gtest/gtest.h>

#include <vector>

#include "filter/stream/little_endian.h"
#include "filter/stream/vmem_stream.h"

namespace {

TEST(Skip, PassesOverAnyCountAndStopsAtTheEnd) {
  std::vector<std::uint8_t> data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  struct Case {
    std::uint32_t from, count, at;
    bool eof;
  };
  const Case cases[] = {
      {0, 0, 0, false},        {0, 3, 3, false},
      {10, 20, 30, false},     {0, 300, 300, false},
      {100, 900, 1000, false}, {990, 20, 1000, true},
      {0, 5000, 1000, true},   {0, 0xFFFFFFFF, 1000, true},
  };
  for (const Case& c : cases) {
    VMemStream s(data.data(), static_cast<std::uint32_t>(data.size()));
    ASSERT_TRUE(s.seek(static_cast<std::int32_t>(c.from), VStream::kFromStart));
    stream_bytes::skip(s, c.count);
    EXPECT_EQ(s.tell(), c.at) << c.from << " + " << c.count;
    EXPECT_EQ(s.eof(), c.eof) << c.from << " + " << c.count;
    if (c.at < data.size()) {
      EXPECT_EQ(s.readByte(), data[c.at]) << c.from << " + " << c.count;
    }
  }
}

TEST(LittleEndian, ReadsLowByteFirst) {
  const std::uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0xFF};
  EXPECT_EQ(stream_bytes::le16(bytes), 0x1234);
  EXPECT_EQ(stream_bytes::le32(bytes), 0x56781234u);
  EXPECT_EQ(stream_bytes::le32(bytes + 1), 0xFF567812u);
}

}  // namespace
