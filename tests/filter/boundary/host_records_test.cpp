// SPDX-License-Identifier: MIT
#include "filter/boundary/host_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "filter/gen/progress.h"

namespace {

int slot[16];

TEST(HostPointerList, AppendGrowsByTheStepWhenFull) {
  struct Case {
    std::uint32_t count;
    std::uint32_t capacity;
    std::uint32_t growStep;
    std::uint32_t capacityAfter;
  };
  const Case cases[] = {
      {4, 4, 4, 8},  // full: grows by the step, item in slot 4
      {2, 4, 4, 4},  // room left: no growth
      {0, 0, 3, 3},
      {1, 1, 0, 2},  // a step of 0 still makes room for the item
  };
  for (const Case& c : cases) {
    glib::HostPointerList list;
    list.growStep = c.growStep;
    list.capacity = c.capacity;
    list.count = c.count;
    list.items = static_cast<void**>(std::malloc(sizeof(void*) * (c.capacity ? c.capacity : 1)));
    for (std::uint32_t i = 0; i < c.count; ++i) list.items[i] = &slot[i];
    list.append(&slot[c.count]);
    EXPECT_EQ(list.capacity, c.capacityAfter) << c.count << "/" << c.capacity;
    ASSERT_EQ(list.count, c.count + 1);
    for (std::uint32_t i = 0; i <= c.count; ++i) EXPECT_EQ(list.items[i], &slot[i]) << i;
    std::free(static_cast<void*>(list.items));
  }
}

TEST(HostPointerList, AGrowthThatCannotBeHadLeavesTheListUnchanged) {
  // The slot count would pass 2^32: nothing is reallocated, nothing written.
  glib::HostPointerList list;
  void* block[1] = {&slot[0]};
  list.items = block;
  list.count = list.capacity = 0xFFFFFFF0u;
  list.growStep = 0x20;
  EXPECT_THROW(list.append(&slot[1]), gen::genlib_out_of_memory);
  EXPECT_EQ(list.count, 0xFFFFFFF0u);
  EXPECT_EQ(list.capacity, 0xFFFFFFF0u);
  EXPECT_EQ(list.items, block);
}

TEST(WPGInfo, ConstructorValues) {
  glib::WPGInfo info;
  EXPECT_EQ(info.formatId, 0x80575047u);
  EXPECT_EQ(info.widthPixels, 0);
  EXPECT_EQ(info.heightPixels, 0);
  EXPECT_EQ(info.hostWord20, 0u);
  EXPECT_EQ(info.hostWord24, 1u);
  for (std::uint32_t w : info.hostWords32) EXPECT_EQ(w, 0u);
  EXPECT_EQ(info.hostWord52, -1);
  EXPECT_EQ(info.hostByte56, 1);
  EXPECT_EQ(info.hostByte57, 0);
  EXPECT_EQ(info.hostByte58, 0);
  EXPECT_EQ(info.hostWord60, 8u);
  EXPECT_EQ(info.hostWord64, 0);
  EXPECT_EQ(info.formatName, nullptr);
  EXPECT_EQ(info.hostText76, nullptr);
  EXPECT_EQ(info.hostWord80, 0u);
  EXPECT_EQ(info.hostByte84, 0);
}

TEST(WPGInfo, DeletingThroughTheBaseReleasesTheOwnedTexts) {
  // Leak checking (the sanitizer build) tells whether both texts are freed.
  glib::BaseFormatDesc* desc = new glib::WPGInfo();
  auto* info = static_cast<glib::WPGInfo*>(desc);
  info->formatName = static_cast<char*>(::operator new(21));
  std::memcpy(info->formatName, "WordPerfect Graphics", 21);
  info->hostText76 = static_cast<char*>(::operator new(4));
  delete desc;
}

TEST(LayerRecord, ConstructorValues) {
  auto* picture = reinterpret_cast<platform::graphics::Image*>(std::uintptr_t{0x1000});
  glib::LayerRecord layer(192, 96, picture, 72.0, 144.0);
  EXPECT_EQ(layer.raster.bitsPerPixel, 0);
  EXPECT_EQ(layer.raster.width, 192);
  EXPECT_EQ(layer.raster.height, 96);
  EXPECT_FALSE(layer.raster.ownsData);
  EXPECT_EQ(layer.raster.pixels, nullptr);
  EXPECT_EQ(layer.raster.bitmap, nullptr);
  EXPECT_EQ(layer.raster.image, picture);
  EXPECT_EQ(layer.raster.hostByte1052, 1);
  EXPECT_EQ(layer.raster.hostByte1053, 0);
  EXPECT_TRUE(layer.raster.rowsPadded);
  EXPECT_EQ(layer.raster.hostWord1056, 0u);
  EXPECT_EQ(layer.raster.hostWord1060, 256u);
  EXPECT_EQ(layer.raster.hostWord1064, 0u);

  EXPECT_EQ(layer.text.count, 1u);  // the empty text
  EXPECT_EQ(layer.text.capacity, 64u);
  EXPECT_STREQ(layer.text.c_str(), "");
  for (const gen::array<unsigned char>* a : {&layer.bytes1, &layer.bytes2}) {
    EXPECT_EQ(a->count, 0u);
    EXPECT_EQ(a->capacity, 64u);
    EXPECT_EQ(a->initialSize, 64u);
    EXPECT_EQ(a->growStep, 32u);
  }
  for (std::uint32_t w : layer.hostWords1148) EXPECT_EQ(w, 0u);
  EXPECT_EQ(layer.modeCode, 0x6E6F726Du);
  EXPECT_EQ(layer.hostByte1168, 0);
  EXPECT_EQ(layer.hostByte1169, 1);
  EXPECT_EQ(layer.hostByte1170, 1);
  EXPECT_EQ(layer.hostWord1172, -1);
  EXPECT_EQ(layer.hostWord1184, 10);
  EXPECT_EQ(layer.xResolution, 72.0);
  EXPECT_EQ(layer.yResolution, 144.0);
  // Destroying the layer must leave the picture (a fake address) alone.
}

TEST(LayerRecord, LayoutOnThirtyTwoBitHosts) {
  // The offsets are fixed at compile time for 32-bit builds; here the
  // sizes of the pieces that make them up are checked on every build.
  EXPECT_EQ(sizeof(gen::array<unsigned char>), 4 * sizeof(std::uint32_t) + 2 * sizeof(void*));
#if UINTPTR_MAX == 0xFFFFFFFF
  EXPECT_EQ(sizeof(glib::LayerRecord), 1208u);
  EXPECT_EQ(sizeof(glib::WPGInfo), 120u);
  EXPECT_EQ(sizeof(glib::HostPointerList), 28u);
  EXPECT_EQ(sizeof(glib::RasterImage), 1068u);
#endif
}

struct Seen {
  std::uint32_t total;
  std::int32_t current;
  std::uintptr_t user;
  std::uint8_t flag;
  std::string message;
};
std::vector<Seen> seen;
bool answer = true;

bool record(glib::ProgressInfo* info) {
  seen.push_back({info->total, info->current, info->userValue, info->flag, info->message.c_str()});
  return answer;
}

TEST(Progress, ReportsCarryTheirFieldsAndTheAnswerComesBack) {
  seen.clear();
  answer = true;
  EXPECT_TRUE(glib::reportProgress(record, 0xABCD, 300, -1, "loading..."));
  answer = false;
  EXPECT_FALSE(glib::reportProgress(record, 0xABCD, 300, 3, "mirror"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].total, 300u);
  EXPECT_EQ(seen[0].current, -1);
  EXPECT_EQ(seen[0].user, 0xABCDu);
  EXPECT_EQ(seen[0].flag, 1);
  EXPECT_EQ(seen[0].message, "loading...");
  EXPECT_EQ(seen[1].current, 3);
  EXPECT_EQ(seen[1].message, "mirror");
  // Without a function there is nobody to ask: go on.
  EXPECT_TRUE(glib::reportProgress(nullptr, 0, 1, 1, "x"));
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
