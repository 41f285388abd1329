// SPDX-License-Identifier: MIT
// Damaged version-2 files: one known-good picture, then one byte patch per
// row with the exact outcome. Each patch checks the byte it replaces, so a
// fixture that drifts fails loudly instead of testing something else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;
using glib::WPG2;

// Offsets of the known-good picture, after the 16-byte prefix:
//   16 start record: 0F 01 00 0D, then 13 data bytes (precision at 24)
//   33 pen size:     04 2B 00 04, 03 00 03 00
//   41 polyline:     04 15 00 0C, flags 00 80, count 02 00, (10 10) (90 90)
//   57 polycurve:    04 17 00 1C, flags 00 80, count 02 00, six points
//   89 rectangle:    04 18 00 0A, flags 00 20, (20 20) (40 40)
//  103 end:          10 02 00 00
Bytes knownGood() {
  Picture p;
  p.penWidth(3);
  p.polyline(kFrame, {{10, 10}, {90, 90}});
  p.rec(WPG2::kPolycurve, cat({flagsOnly(kFrame), {2, 0},
                               points({{0, 0}, {50, 50}, {60, 60}, {70, 60}, {80, 50}, {90, 0}})}));
  p.rectangle(kFill, {20, 20}, {40, 40});
  return p.bytes();
}

struct Patch {
  std::size_t offset;
  std::uint8_t was;
  std::uint8_t now;
};

struct Case {
  const char* name;
  std::vector<Patch> patches;
  std::size_t truncateTo;  // 0: keep the whole file
  bool ok;
  std::vector<std::string> calls;  // the recorded operations, in order
};

TEST(Wpg2BadInput, PatchedFiles) {
  const Bytes good = knownGood();
  ASSERT_EQ(good.size(), 107u);
  const std::vector<std::string> all = {"drawPath", "drawBeziers", "fillPath"};
  const Case cases[] = {
      {"unpatched", {}, 0, true, all},
      {"end record missing", {}, 103, false, {}},
      {"header of the end record cut", {}, 105, false, {}},
      {"start record of another type", {{17, 0x01, 0x03}}, 0, true, {}},
      {"start record too short for its fields", {{19, 0x0D, 0x03}}, 0, false, {}},
      {"32-bit precision reads past the start record", {{24, 0x00, 0x01}}, 0, true, all},
      {"pen size of another class", {{33, 0x04, 0x05}}, 0, true, all},
      {"polyline count beyond its data", {{47, 0x02, 0xFF}, {48, 0x00, 0xFF}}, 0, true, all},
      {"polyline without flags", {{46, 0x80, 0x00}}, 0, true, {"drawBeziers", "fillPath"}},
      {"polycurve of no nodes", {{63, 0x02, 0x00}}, 0, true, {"drawPath", "fillPath"}},
      {"polycurve of 65535 nodes", {{63, 0x02, 0xFF}, {64, 0x00, 0xFF}}, 0, true, all},
      {"data length past the end of the stream", {{92, 0x0A, 0xFE}}, 0, false, {}},
      {"rectangle length too short", {{92, 0x0A, 0x02}}, 0, false, {}},
      {"rectangle turned into an unknown type", {{90, 0x18, 0x3C}}, 0, true, {"drawPath", "drawBeziers"}},
      {"member count that swallows the rest", {{91, 0x00, 0x05}}, 0, false, {}},
  };
  for (const auto& c : cases) {
    Bytes file = good;
    for (const Patch& patch : c.patches) {
      ASSERT_EQ(file.at(patch.offset), patch.was) << c.name << ": stale patch at " << patch.offset;
      file[patch.offset] = patch.now;
    }
    if (c.truncateTo != 0) file.resize(c.truncateTo);
    auto run = load(file);
    EXPECT_EQ(run->ok, c.ok) << c.name;
    std::vector<std::string> calls;
    for (const auto& op : run->ops()) calls.push_back(op.substr(0, op.find(' ')));
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

}  // namespace
