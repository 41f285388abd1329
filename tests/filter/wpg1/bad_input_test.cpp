// SPDX-License-Identifier: MIT
// Damaged version-1 files through the two exports: one known-good file, one
// patch per row, and the exact outcome of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/filter/wpg1/wpg1_fixture.h"
#include "tests/support/corrupt_input_table.h"

namespace wpg1test {
namespace {

using glib::BADI;
using glib::RCOK;
using glib::UNSF;

// prefix 0..15; StartWPG 16..23; LineAttributes 24..29; Polygon 30..45;
// Rectangle 46..55; EndWPG 56..57.
Bytes goodFile() {
  Picture p(1200, 600);
  p.line(1, 4, 10);
  p.polygon({{0, 0}, {600, 0}, {300, 500}});
  p.rectangle(30, 0, 40, 10);
  Bytes b = p.bytes();
  EXPECT_EQ(b.size(), 58u);
  return b;
}

TEST(Wpg1BadInput, EachPatchHasItsExactOutcome) {
  const std::vector<std::string> all = {"fillPath", "drawPath", "fillRectangle", "drawRectangle"};
  // clang-format off
  wpgtest::expectCorruptInputs(goodFile(), {
      {"the good file", {}, 0, {RCOK, RCOK}, all},
      {"start record turned into an end record", {{16, W::kStartWPG, W::kEndWPG}}, 0,
       {RCOK, BADI}, {}},
      {"end record type changed: no end", {{56, W::kEndWPG, 0x11}}, 0, {BADI, BADI}, {}},
      // getInfo stops at the end record; load still seeks to its data end,
      // which a stream reaches past its end, as a file always did.
      {"end record length runs past the stream", {{57, 0, 9}}, 0, {RCOK, RCOK}, all},
      {"end record cut after its type", {}, 57, {BADI, BADI}, {}},
      {"polygon length past the stream", {{31, 14, 0xFE}}, 0, {BADI, BADI}, {}},
      {"polygon points past the stream", {{32, 3, 200}}, 0, {RCOK, BADI}, {}},
      // The rectangle reads its 8 bytes anyway; the loop then goes on at the
      // shortened data end, where its width and height (40, 10) frame two
      // skipped records of length 0.
      {"rectangle length short", {{47, 8, 4}}, 0, {RCOK, RCOK}, all},
      {"line style byte: no visible outline", {{26, 1, 0}}, 0, {RCOK, RCOK}, all},
      {"start record width (info only)", {{20, 0xB0, 0x00}}, 0, {RCOK, RCOK}, all},
      {"signature", {{1, 0x57, 0x58}}, 0, {BADI, BADI}, {}},
      {"file type", {{9, 22, 23}}, 0, {BADI, BADI}, {}},
      {"encryption key", {{13, 0, 0x80}}, 0, {UNSF, UNSF}, {}},
      {"major version", {{10, 1, 0}}, 0, {UNSF, UNSF}, {}},
      {"data offset into the prefix", {{4, 16, 2}}, 0, {BADI, BADI}, {}},
  });
  // clang-format on
}

}  // namespace
}  // namespace wpg1test
