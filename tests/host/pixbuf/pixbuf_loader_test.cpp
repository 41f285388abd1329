// SPDX-License-Identifier: MIT
// The gdk-pixbuf loader as GTK programs reach it: through the loader cache
// of the build tree (GDK_PIXBUF_MODULE_FILE), by file name and by signature,
// at the picture's own size and at a requested one; and gdk-pixbuf's
// thumbnailer.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <owpg/owpg.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/host/fixtures.h"
#include "tests/host/picture_files.h"
#include "tests/host/pixbuf/build_tree_environment.h"

namespace {

std::string example(const char* name) {
  return std::string(std::getenv("OWPG_SOURCE_DIR")) + "/examples/" + name;
}

// A pixbuf or the error that stopped it, released at the end of the test.
struct Loaded {
  explicit Loaded(GdkPixbuf* p, GError* e) : pixbuf(p), error(e) {}
  ~Loaded() {
    if (pixbuf != nullptr) g_object_unref(pixbuf);
    if (error != nullptr) g_error_free(error);
  }
  std::string message() const { return error != nullptr ? error->message : ""; }
  // Straight 0xAARRGGBB at (x, y).
  std::uint32_t at(int x, int y) const {
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * 4;
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  GdkPixbuf* pixbuf;
  GError* error;
};

Loaded load(const std::string& path) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  return Loaded(pixbuf, error);
}

Loaded loadAtSize(const std::string& path, int width, int height) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_size(path.c_str(), width, height, &error);
  return Loaded(pixbuf, error);
}

TEST(PixbufLoader, IsRegisteredForTheWpgTypeAndExtension) {
  bool found = false;
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* f = formats; f != nullptr; f = f->next) {
    auto* format = static_cast<GdkPixbufFormat*>(f->data);
    gchar* name = gdk_pixbuf_format_get_name(format);
    if (std::string(name) == "wpg") {
      found = true;
      gchar** types = gdk_pixbuf_format_get_mime_types(format);
      gchar** extensions = gdk_pixbuf_format_get_extensions(format);
      EXPECT_STREQ(types[0], "application/x-wpg");
      EXPECT_STREQ(extensions[0], "wpg");
      EXPECT_TRUE(gdk_pixbuf_format_is_scalable(format));
      g_strfreev(types);
      g_strfreev(extensions);
    }
    g_free(name);
  }
  g_slist_free(formats);
  EXPECT_TRUE(found) << "no wpg loader in " << std::getenv("GDK_PIXBUF_MODULE_FILE");
}

TEST(PixbufLoader, LoadsBothExamplesAtTheirOwnSize) {
  for (const char* name : {"shapes-v1.wpg", "shapes-v2.wpg"}) {
    const Loaded l = load(example(name));
    ASSERT_NE(l.pixbuf, nullptr) << name << ": " << l.message();
    gint width = 0, height = 0;
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(example(name).c_str(), &width, &height);
    ASSERT_NE(format, nullptr) << name;
    gchar* formatName = gdk_pixbuf_format_get_name(format);
    EXPECT_STREQ(formatName, "wpg");
    g_free(formatName);
    EXPECT_EQ(gdk_pixbuf_get_width(l.pixbuf), width) << name;
    EXPECT_EQ(gdk_pixbuf_get_height(l.pixbuf), height) << name;
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(l.pixbuf));
    int opaque = 0, coloured = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = l.at(x, y);
        opaque += (p >> 24) == 0xFF;
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        coloured += (p >> 24) == 0xFF && (r != g || g != b);
      }
    }
    EXPECT_GT(opaque, width * height / 10) << name;
    EXPECT_GT(coloured, width * height / 20) << name;
  }
}

TEST(PixbufLoader, DrawsTheVectorsAtTheRequestedSize) {
  // 1/6-inch squares in two corners of a 2 x 1 inch page: at 600 x 300 the
  // squares are 50 pixels wide and their edges sharp, which an enlarged
  // 192 x 96 bitmap could not give.
  const std::string path = wpgtest::writeTempFile(hosttest::cornerSquares(), "squares.wpg");
  const Loaded l = loadAtSize(path, 600, 600);
  ASSERT_NE(l.pixbuf, nullptr) << l.message();
  ASSERT_EQ(gdk_pixbuf_get_width(l.pixbuf), 600);
  ASSERT_EQ(gdk_pixbuf_get_height(l.pixbuf), 300);  // proportions kept
  EXPECT_EQ(l.at(10, 290), 0xFF000000u);
  EXPECT_EQ(l.at(48, 251), 0xFF000000u);
  EXPECT_EQ(l.at(51, 248) >> 24, 0u);
  EXPECT_EQ(l.at(551, 48), 0xFF000000u);
  EXPECT_EQ(l.at(548, 51) >> 24, 0u);
  EXPECT_EQ(l.at(300, 150) >> 24, 0u);
  // Across an edge at most one pixel is partly covered.
  int partial = 0;
  for (int x = 30; x < 70; ++x) {
    const std::uint32_t alpha = l.at(x, 275) >> 24;
    partial += alpha != 0 && alpha != 0xFF;
  }
  EXPECT_LE(partial, 1);
}

TEST(PixbufLoader, FindsPicturesByTheirSignatureAndRefusesImpostors) {
  // Named as something else, a WPG picture is still found by its bytes.
  const std::string unnamed = wpgtest::writeTempFile(hosttest::cornerSquares(), "picture.dat");
  const Loaded found = load(unnamed);
  ASSERT_NE(found.pixbuf, nullptr) << found.message();
  EXPECT_EQ(gdk_pixbuf_get_width(found.pixbuf), 192);

  struct Case {
    const char* name;
    wpgtest::Bytes bytes;
  };
  wpgtest::Bytes damaged = hosttest::cornerSquares();
  damaged.resize(20);
  for (const Case& c : {Case{"text", hosttest::textBytes("not a picture at all")},
                        Case{"damaged", damaged}, Case{"version 3", hosttest::cornerSquares(3)}}) {
    const Loaded l = load(wpgtest::writeTempFile(c.bytes, "bad.wpg"));
    EXPECT_EQ(l.pixbuf, nullptr) << c.name;
    EXPECT_NE(l.error, nullptr) << c.name;
  }
}

TEST(PixbufLoader, GdkPixbufThumbnailerMakesAThumbnail) {
  const std::string out = wpgtest::tempDir() + "/thumbnail.png";
  // OWPG_SYSTEM_PROGRAM_ENV: what a sanitizer build needs to load its
  // loader into a program of the system.
  const std::string command = "env " OWPG_SYSTEM_PROGRAM_ENV " gdk-pixbuf-thumbnailer -s 128 '" +
                              example("shapes-v2.wpg") + "' '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Loaded thumbnail = load(out);
  ASSERT_NE(thumbnail.pixbuf, nullptr) << thumbnail.message();
  EXPECT_EQ(
      std::max(gdk_pixbuf_get_width(thumbnail.pixbuf), gdk_pixbuf_get_height(thumbnail.pixbuf)),
      128);
}

TEST(PixbufLoader, LoadsEmptyAndWrappedPicturesAtTheirPageSize) {
  // Nothing drawn is the page, blank (never 0 x 0); a picture inside a
  // compound document is found by its content, as pixwright finds it.
  for (const auto& [name, bytes] :
       {std::pair{"empty", hosttest::emptyWidePage()},
        std::pair{"wrapped", hosttest::insideCompoundDocument(hosttest::cornerSquares())},
        std::pair{"wrapped and empty",
                  hosttest::insideCompoundDocument(hosttest::emptyWidePage())}}) {
    const std::string path = wpgtest::writeTempFile(bytes, "page.dat");
    const Loaded own = load(path);
    ASSERT_NE(own.pixbuf, nullptr) << name << ": " << own.message();
    EXPECT_EQ(gdk_pixbuf_get_width(own.pixbuf), 192) << name;
    EXPECT_EQ(gdk_pixbuf_get_height(own.pixbuf), 96) << name;
    const Loaded small = loadAtSize(path, 128, 128);
    ASSERT_NE(small.pixbuf, nullptr) << name << ": " << small.message();
    EXPECT_EQ(gdk_pixbuf_get_width(small.pixbuf), 128) << name;
    EXPECT_EQ(gdk_pixbuf_get_height(small.pixbuf), 64) << name;
  }
}

TEST(PixbufLoader, TellsWhatTheLoadLeftOutAsAnOption) {
  const std::string path = wpgtest::writeTempFile(hosttest::bitmapLeftOut(), "left-out.wpg");
  const Loaded l = loadAtSize(path, 128, 128);
  ASSERT_NE(l.pixbuf, nullptr) << l.message();
  const char* warning = gdk_pixbuf_get_option(l.pixbuf, "owpg::warning");
  ASSERT_NE(warning, nullptr);
  EXPECT_NE(std::string(warning).find("16384 x 4097 pixels was left out"), std::string::npos)
      << warning;
  const Loaded plain = load(wpgtest::writeTempFile(hosttest::cornerSquares(), "plain.wpg"));
  ASSERT_NE(plain.pixbuf, nullptr) << plain.message();
  EXPECT_EQ(gdk_pixbuf_get_option(plain.pixbuf, "owpg::warning"), nullptr);
}

TEST(PixbufLoader, LeavesADocumentWithTheSameSignatureAlone) {
  wpgtest::Bytes document = hosttest::cornerSquares(2);
  document[9] = 10;  // a word-processor document
  const Loaded l = load(wpgtest::writeTempFile(document, "letter.wpg"));
  EXPECT_EQ(l.pixbuf, nullptr);
  EXPECT_NE(l.error, nullptr);
}

TEST(PixbufLoader, KeepsNothingThatFollowsThePicture) {
  // The picture, then 256 MiB of hole: gdk-pixbuf feeds it all, and the
  // loader keeps none of what follows the picture.
  const std::string path = wpgtest::writeTempFile(hosttest::cornerSquares(), "long-tail.wpg");
  if (::truncate(path.c_str(), off_t{1} << 28) != 0) GTEST_SKIP() << "no room for a sparse file";
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  const Loaded l = load(path);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  ::unlink(path.c_str());
  ASSERT_NE(l.pixbuf, nullptr) << l.message();
  EXPECT_EQ(gdk_pixbuf_get_width(l.pixbuf), 192);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes";
}

// The loader tells the library the size it draws at, so embedded pictures
// are decoded for it: a 3000 x 3000 PNG is decoded reduced for a 128 px
// thumbnail (which then holds little memory) and drawn at 2048 px and at
// the picture's own size.
TEST(PixbufLoader, DecodesEmbeddedPicturesForTheSizeItDraws) {
  const std::string path =
      wpgtest::writeTempFile(hosttest::inchOfOnePng(3000, 2, 0x40), "embedded-big.wpg");
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  const Loaded small = loadAtSize(path, 128, 128);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  ASSERT_NE(small.pixbuf, nullptr) << small.message();
  EXPECT_EQ(gdk_pixbuf_get_option(small.pixbuf, "owpg::warning"), nullptr);
  EXPECT_EQ(small.at(64, 64), 0xFF404040u);
  // Decoded whole, the picture alone would take 36 MB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes";
  const Loaded large = loadAtSize(path, 2048, 2048);
  ASSERT_NE(large.pixbuf, nullptr) << large.message();
  EXPECT_EQ(gdk_pixbuf_get_option(large.pixbuf, "owpg::warning"), nullptr);
  EXPECT_EQ(large.at(1024, 1024), 0xFF404040u);
  // At its own size it is drawn as pixwright convert draws it, whole.
  const Loaded own = load(path);
  ASSERT_NE(own.pixbuf, nullptr) << own.message();
  EXPECT_EQ(gdk_pixbuf_get_option(own.pixbuf, "owpg::warning"), nullptr);
  EXPECT_EQ(own.at(48, 48), 0xFF404040u);
}

// The work limit follows the size drawn at: a picture whose estimate at
// 2048 px lies past the budget of a 1024 px thumbnail is still drawn there.
TEST(PixbufLoader, DrawsAt2048APictureBeyondTheBudgetOf1024) {
  const wpgtest::Bytes picture = hosttest::randomPolyline(7000);
  owpg_picture* opened = nullptr;
  ASSERT_EQ(owpg_open_memory(picture.data(), picture.size(), nullptr, &opened), OWPG_OK);
  owpg_render_options options;
  owpg_render_options_init(&options);
  options.width = options.height = 2048;
  options.max_work = 1;
  std::uint32_t* pixels = nullptr;
  std::int32_t width = 0, height = 0;
  ASSERT_EQ(owpg_render_pixels(opened, &options, &pixels, &width, &height), OWPG_ERROR_LIMIT);
  const std::string refusal = owpg_last_error();
  owpg_close(opened);
  const auto about = refusal.find("about ");
  ASSERT_NE(about, std::string::npos) << refusal;
  const std::uint64_t estimate = std::strtoull(refusal.c_str() + about + 6, nullptr, 10);
  EXPECT_GT(estimate, owpg_thumbnail_max_work(1024, 1024)) << refusal;
  EXPECT_LE(estimate, owpg_thumbnail_max_work(2048, 2048)) << refusal;

  const Loaded l = loadAtSize(wpgtest::writeTempFile(picture, "polyline.wpg"), 2048, 2048);
  ASSERT_NE(l.pixbuf, nullptr) << l.message();
  EXPECT_EQ(gdk_pixbuf_get_width(l.pixbuf), 2048);
}

}  // namespace
