// SPDX-License-Identifier: MIT
// The host's memory stream reads by the same end rules as the filter's
// streams (the table is shared with tests/filter/stream).
#include "host/lib/host_stream.h"

#include <gtest/gtest.h>

#include "tests/filter/stream/stream_end_cases.h"

namespace {

TEST(HostMemoryStream, FollowsTheStreamsEndRules) {
  for (const auto& c : streamtest::endCases()) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    host::MemoryStream stream({data, c.bytes.size()});
    streamtest::runSteps(stream, c, "host memory");
  }
}

}  // namespace
