// SPDX-License-Identifier: MIT
// The file stream and the memory stream read the same bytes the same way
// at their ends (the table is in stream_end_cases.h).
#include <gtest/gtest.h>

#include "filter/stream/vmem_stream.h"
#include "filter/stream/vstdio_file_stream.h"
#include "tests/filter/stream/stream_end_cases.h"
#include "tests/support/wpg_builder.h"

namespace {

TEST(StreamEnds, FileAndMemoryStreamsAgree) {
  int serial = 0;
  for (const auto& c : streamtest::endCases()) {
    std::string copy = c.bytes;
    VMemStream memory(reinterpret_cast<std::uint8_t*>(copy.data()),
                      static_cast<std::uint32_t>(copy.size()));
    streamtest::runSteps(memory, c, "memory");

    const wpgtest::Bytes bytes(c.bytes.begin(), c.bytes.end());
    VStdioFileStream file;
    ASSERT_TRUE(
        file.open(wpgtest::writeTempFile(bytes, "ends" + std::to_string(++serial)).c_str(), "rb"));
    streamtest::runSteps(file, c, "file");
  }
}

}  // namespace
