// SPDX-License-Identifier: MIT
// The same bytes give the same answer read from a file by name as from the
// host's memory block: every cut of a picture, and the ends a record can
// run past, load (and are described) alike, down to the recorded
// operations.
#include <gtest/gtest.h>

#include <string>

#include "filter/boundary/requests.h"
#include "filter/interpreter/wpg_loader.h"
#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"
#include "platform/graphics/dump.h"
#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;

struct Answer {
  std::uint32_t info = 0, load = 0;
  std::string dump;  // the loaded picture's operations, "" without one
  bool operator==(const Answer&) const = default;
};

std::string dumpOf(wpgtest::HostFixture& host) {
  if (host.layerCount() != 1) return "";
  return platform::graphics::dumpMetafile(host.layer(0)->raster.image->native());
}

Answer fromMemory(const Bytes& data) {
  Answer a;
  wpgtest::HostFixture describe(data);
  glib::WPGInfo* info = nullptr;
  a.info = GetFileInfo(nullptr, describe.context(), &info);
  delete info;
  wpgtest::HostFixture host(data);
  a.load = LoadImageData(nullptr, host.context());
  a.dump = dumpOf(host);
  return a;
}

Answer fromFile(const Bytes& data) {
  const std::string path = wpgtest::writeTempFile(data, "agreement.wpg");
  Answer a;
  wpgtest::HostFixture describe;
  glib::WPGInfo* info = nullptr;
  a.info = GetFileInfo(path.c_str(), describe.context(), &info);
  delete info;
  wpgtest::HostFixture host;
  a.load = LoadImageData(path.c_str(), host.context());
  a.dump = dumpOf(host);
  return a;
}

Bytes version1() {
  std::vector<std::uint8_t> rect;
  for (std::uint16_t v : {100, 200, 300, 400}) wpgtest::u16(rect, v);
  wpgtest::Wpg1File f;
  f.start(1200, 1200)
      .record(glib::WPG1::kRectangle, rect)
      .record(glib::WPG1::kBitmap, wpgtest::wpg1Bitmap(4, 2, 8, {0x88, 0x05}))
      .end();
  return f.bytes();
}

Bytes version2() {
  wpgtest::Wpg2File f;
  f.start()
      .record(glib::WPG2::kDrawingClass, glib::WPG2::kBitmapData,
              wpgtest::wpg2BitmapData(4, 2, 4, 0, {0, 1, 2, 3, 4, 5, 6, 7}))
      .end();
  return f.bytes();
}

TEST(SourceAgreement, EveryCutOfAPictureReadsAlikeFromAFileAndFromMemory) {
  for (const Bytes& whole : {version1(), version2()}) {
    for (std::size_t n = 1; n <= whole.size(); ++n) {
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_EQ(fromFile(cut), fromMemory(cut))
          << "version " << int(whole[10]) << ", first " << n << " of " << whole.size() << " bytes";
    }
  }
}

TEST(SourceAgreement, RecordsAndDataThatRunPastTheEndReadAlike) {
  Bytes farData = version1();
  farData[4] = 0xF0;  // the data offset, far beyond the end
  Bytes longEnd = version1();
  longEnd.back() = 0x20;  // the end record's length
  Bytes longRecord = version2();
  longRecord[16 + 3] = 0xF0;  // the start record's length
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {{"data offset past the end", farData},
               {"end record longer than the file", longEnd},
               {"start record longer than the file", longRecord}};
  for (const auto& c : cases) {
    const Answer file = fromFile(c.data), memory = fromMemory(c.data);
    EXPECT_EQ(file, memory) << c.what;
  }
}

}  // namespace
