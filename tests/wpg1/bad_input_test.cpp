// SPDX-License-Identifier: MIT
// Damaged version-1 files through the two requests: one known-good file,
// one patch per row, and the exact outcome of each.
#include <gtest/gtest.h>

#include <string>

#include "filter/boundary/requests.h"
#include "tests/wpg1/wpg1_fixture.h"

namespace wpg1test {
namespace {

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

struct Patch {
  const char* what;
  std::size_t offset;
  std::uint8_t old;  // checked first, so a stale row fails loudly
  std::uint8_t value;
  glib::ResultCode info;
  glib::ResultCode load;
  int ops;  // operations recorded by a successful load
};

TEST(Wpg1BadInput, EachPatchHasItsExactOutcome) {
  const Patch patches[] = {
      {"the good file", 0, 0xFF, 0xFF, glib::RCOK, glib::RCOK, 4},
      {"start record turned into an end record", 16, W::kStartWPG, W::kEndWPG, glib::RCOK,
       glib::BADI, 0},
      {"end record type changed: no end", 56, W::kEndWPG, 0x11, glib::BADI, glib::BADI, 0},
      // getInfo stops at the end record; load still seeks to its data end,
      // which a stream reaches past its end, as a file always did.
      {"end record length runs past the stream", 57, 0, 9, glib::RCOK, glib::RCOK, 4},
      {"polygon length past the stream", 31, 14, 0xFE, glib::BADI, glib::BADI, 0},
      {"polygon points past the stream", 32, 3, 200, glib::RCOK, glib::BADI, 0},
      // The rectangle reads its 8 bytes anyway; the loop then goes on at the
      // shortened data end, where its width and height (40, 10) frame two
      // skipped records of length 0.
      {"rectangle length short", 47, 8, 4, glib::RCOK, glib::RCOK, 4},
      {"line style byte: no visible outline", 26, 1, 0, glib::RCOK, glib::RCOK, 4},
      {"start record width (info only)", 20, 0xB0, 0x00, glib::RCOK, glib::RCOK, 4},
      {"signature", 1, 0x57, 0x58, glib::BADI, glib::BADI, 0},
      {"file type", 9, 22, 23, glib::BADI, glib::BADI, 0},
      {"encryption key", 13, 0, 0x80, glib::UNSF, glib::UNSF, 0},
      {"major version", 10, 1, 0, glib::UNSF, glib::UNSF, 0},
      {"data offset into the prefix", 4, 16, 2, glib::BADI, glib::BADI, 0},
  };
  for (const Patch& p : patches) {
    Bytes file = goodFile();
    ASSERT_EQ(file.at(p.offset), p.old) << p.what;
    file[p.offset] = p.value;

    wpgtest::HostFixture infoHost(file);
    glib::WPGInfo* info = nullptr;
    EXPECT_EQ(GetFileInfo(nullptr, infoHost.context(), &info), p.info) << p.what;
    delete info;

    wpgtest::HostFixture loadHost(file);
    EXPECT_EQ(LoadImageData(nullptr, loadHost.context()), p.load) << p.what;
    ASSERT_EQ(loadHost.layerCount(), p.load == glib::RCOK ? 1u : 0u) << p.what;
    if (p.load != glib::RCOK) continue;
    Loaded run(file);
    EXPECT_EQ(static_cast<int>(run.ops().size()), p.ops) << p.what << "\n" << run.dump();
  }
}

}  // namespace
}  // namespace wpg1test
