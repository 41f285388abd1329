// SPDX-License-Identifier: MIT
// A decoded bitmap goes into the picture as it is: after a load the picture
// holds the decoded block's own pages (premultiplied, read-only), not a
// copy, whichever version, placement or palette drew it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "filter/boundary/requests.h"
#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"
#include "platform/graphics/image.h"
#include "tests/support/pixels.h"
#include "tests/support/wpg_builder.h"

namespace {

using platform::graphics::BitmapSnapshot;
using platform::graphics::ImageOp;
using platform::graphics::MetafileContent;
using wpgtest::Bytes;

// The first bitmap a picture draws, looking into the pictures it holds.
const BitmapSnapshot* firstBitmap(const MetafileContent& content) {
  for (const auto& op : content.ops) {
    const auto* image = std::get_if<ImageOp>(&op);
    if (image == nullptr) continue;
    if (const auto* b = std::get_if<std::shared_ptr<const BitmapSnapshot>>(&image->source))
      return b->get();
    const auto& inner = std::get<std::shared_ptr<const MetafileContent>>(image->source);
    if (const BitmapSnapshot* b = firstBitmap(*inner)) return b;
  }
  return nullptr;
}

Bytes version1(std::uint8_t type, const Bytes& body) {
  return wpgtest::Wpg1File().start(1200, 1200).record(type, body).end().bytes();
}

TEST(BitmapHandOver, TheLoadedPictureHoldsTheDecodedBlockPremultiplied) {
  using glib::kWpg1DefaultPalette;
  // Two pixels, palette entries 1 and 2: one literal run of two codes.
  const Bytes coded = {0x02, 0x01, 0x02};
  // Version 2: entry 1 opaque red, entry 2 blue with transparency 0x80.
  const Bytes palette = {1, 0, 3, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0x80};
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::uint32_t> pixels;  // premultiplied, as the picture holds them
  } cases[] = {
      {"version 1 at the origin",
       version1(glib::WPG1::kBitmap, wpgtest::wpg1Bitmap(2, 1, 8, coded)),
       {kWpg1DefaultPalette[1], kWpg1DefaultPalette[2]}},
      {"version 1 placed right to left, so mirrored first",
       version1(glib::WPG1::kBitmapType2, wpgtest::wpg1BitmapType2(100, 0, 0, 100, 2, 1, 8, coded)),
       {kWpg1DefaultPalette[2], kWpg1DefaultPalette[1]}},
      {"version 2 with a translucent palette entry",
       wpgtest::Wpg2File()
           .start()
           .record(glib::WPG2::kDrawingClass, glib::WPG2::kPalette, palette)
           .record(glib::WPG2::kDrawingClass, glib::WPG2::kBitmapData,
                   wpgtest::wpg2BitmapData(2, 1, 4, 1, coded))
           .end()
           .bytes(),
       {0xFFFF0000, 0x7F00007F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wpgtest::HostFixture host(c.file);
    ASSERT_EQ(LoadImageData("", host.context()), glib::RCOK);
    ASSERT_EQ(host.layerCount(), 1u);
    const auto* picture = platform::graphics::asMetafile(host.layer(0)->raster.image->native());
    ASSERT_NE(picture, nullptr);
    const BitmapSnapshot* bitmap = firstBitmap(*picture->content);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->pixels.shared());
    EXPECT_EQ(bitmap->format, PixelFormat32bppPARGB);
    ASSERT_EQ(bitmap->width * bitmap->height, 2);
    const std::uint32_t* held = bitmap->pixels.get();
    EXPECT_EQ(wpgtest::hex(held[0]), wpgtest::hex(c.pixels[0]));
    EXPECT_EQ(wpgtest::hex(held[1]), wpgtest::hex(c.pixels[1]));
  }
}

}  // namespace
