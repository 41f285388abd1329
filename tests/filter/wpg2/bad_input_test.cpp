// SPDX-License-Identifier: MIT
// Damaged version-2 files through the two exports: one known-good picture,
// then the patches or the cut of each row and its exact outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/filter/wpg2/wpg2_fixture.h"
#include "tests/support/corrupt_input_table.h"

namespace {

using namespace wpg2test;
using glib::BADI;
using glib::RCOK;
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
  p.rec(WPG2::kPolycurve, cat({flagsOnly(kFrame),
                               {2, 0},
                               points({{0, 0}, {50, 50}, {60, 60}, {70, 60}, {80, 50}, {90, 0}})}));
  p.rectangle(kFill, {20, 20}, {40, 40});
  return p.bytes();
}

TEST(Wpg2BadInput, PatchedFiles) {
  const Bytes good = knownGood();
  ASSERT_EQ(good.size(), 107u);
  const std::vector<std::string> all = {"drawPath", "drawBeziers", "fillPath"};
  // GetFileInfo reads the start record only, so damage after its fields
  // fails the load alone.
  // clang-format off
  wpgtest::expectCorruptInputs(good, {
      {"unpatched", {}, 0, {RCOK, RCOK}, all},
      {"end record missing", {}, 103, {RCOK, BADI}, {}},
      {"header of the end record cut", {}, 105, {RCOK, BADI}, {}},
      {"start record cut inside its extent", {}, 27, {BADI, BADI}, {}},
      // Read to its end without fault, but with no picture begun: no layer.
      {"start record of another type", {{17, 0x01, 0x03}}, 0, {BADI, BADI}, {}},
      {"start record too short for its fields", {{19, 0x0D, 0x03}}, 0, {RCOK, BADI}, {}},
      {"32-bit precision reads past the start record", {{24, 0x00, 0x01}}, 0, {RCOK, RCOK}, all},
      {"pen size of another class", {{33, 0x04, 0x05}}, 0, {RCOK, RCOK}, all},
      {"polyline count beyond its data", {{47, 0x02, 0xFF}, {48, 0x00, 0xFF}}, 0, {RCOK, RCOK},
       all},
      {"polyline without flags", {{46, 0x80, 0x00}}, 0, {RCOK, RCOK}, {"drawBeziers", "fillPath"}},
      {"polycurve of no nodes", {{63, 0x02, 0x00}}, 0, {RCOK, RCOK}, {"drawPath", "fillPath"}},
      {"polycurve of 65535 nodes", {{63, 0x02, 0xFF}, {64, 0x00, 0xFF}}, 0, {RCOK, RCOK}, all},
      {"data length past the end of the stream", {{92, 0x0A, 0xFE}}, 0, {RCOK, BADI}, {}},
      {"rectangle length too short", {{92, 0x0A, 0x02}}, 0, {RCOK, BADI}, {}},
      {"rectangle turned into an unknown type", {{90, 0x18, 0x3C}}, 0, {RCOK, RCOK},
       {"drawPath", "drawBeziers"}},
      {"member count that swallows the rest", {{91, 0x00, 0x05}}, 0, {RCOK, BADI}, {}},
  });
  // clang-format on
}

}  // namespace
