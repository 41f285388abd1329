// SPDX-License-Identifier: MIT
// The Qt image-format plug-in as Qt programs reach it: through
// QT_PLUGIN_PATH at the build tree, with the offscreen platform; by file
// name and by signature, at the picture's own size and at a scaled one.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/host/fixtures.h"
#include "tests/host/picture_files.h"

namespace {

class QtPlugin : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_PLUGIN_PATH", OWPG_QT_PLUGIN_PATH, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qt_plugin_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  static void TearDownTestSuite() { app_.reset(); }

  static QString example(const char* name) {
    return QString::fromStdString(std::string(std::getenv("OWPG_SOURCE_DIR")) + "/examples/" +
                                  name);
  }

 private:
  static inline std::unique_ptr<QGuiApplication> app_;
};

TEST_F(QtPlugin, IsListedForTheWpgFormatAndType) {
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("wpg"));
  EXPECT_TRUE(QImageReader::supportedMimeTypes().contains("application/x-wpg"));
}

TEST_F(QtPlugin, ReadsBothExamplesAtTheirOwnSize) {
  for (const char* name : {"shapes-v1.wpg", "shapes-v2.wpg"}) {
    QImageReader reader(example(name));
    ASSERT_TRUE(reader.canRead()) << name << ": " << reader.errorString().toStdString();
    EXPECT_EQ(reader.format(), "wpg");
    const QSize size = reader.size();
    EXPECT_EQ(reader.imageFormat(), QImage::Format_ARGB32_Premultiplied);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << name << ": " << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), size) << name;
    EXPECT_GT(size.width(), 0);
    int opaque = 0, coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        opaque += qAlpha(p) == 255;
        coloured += qAlpha(p) == 255 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p));
      }
    }
    EXPECT_GT(opaque, size.width() * size.height() / 10) << name;
    EXPECT_GT(coloured, size.width() * size.height() / 20) << name;
  }
}

TEST_F(QtPlugin, ReadsBothExamplesAtARequestedSize) {
  for (const char* name : {"shapes-v1.wpg", "shapes-v2.wpg"}) {
    QImageReader reader(example(name));
    reader.setScaledSize(QSize(200, 150));
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(200, 150)) << name << ": " << reader.errorString().toStdString();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        coloured += qAlpha(p) == 255 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p));
      }
    }
    EXPECT_GT(coloured, 200 * 150 / 20) << name;
  }
}

TEST_F(QtPlugin, DrawsTheVectorsAtTheScaledSize) {
  // 1/6-inch squares in two corners of a 2 x 1 inch page: at 600 x 300 the
  // squares are 50 pixels wide, with edges an enlarged bitmap could not give.
  const auto path = wpgtest::writeTempFile(hosttest::cornerSquares(), "squares.wpg");
  QImageReader reader(QString::fromStdString(path));
  EXPECT_EQ(reader.size(), QSize(192, 96));
  reader.setScaledSize(QSize(600, 300));
  const QImage image = reader.read();
  ASSERT_EQ(image.size(), QSize(600, 300)) << reader.errorString().toStdString();
  EXPECT_EQ(image.pixel(10, 290), 0xFF000000u);
  EXPECT_EQ(image.pixel(48, 251), 0xFF000000u);
  EXPECT_EQ(qAlpha(image.pixel(51, 248)), 0);
  EXPECT_EQ(image.pixel(551, 48), 0xFF000000u);
  EXPECT_EQ(qAlpha(image.pixel(300, 150)), 0);
  int partial = 0;
  for (int x = 30; x < 70; ++x) {
    const int alpha = qAlpha(image.pixel(x, 275));
    partial += alpha != 0 && alpha != 255;
  }
  EXPECT_LE(partial, 1);
}

TEST_F(QtPlugin, FindsPicturesByTheirSignatureAndRefusesImpostors) {
  // From a device with no name at all.
  const wpgtest::Bytes bytes = hosttest::cornerSquares();
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  ASSERT_TRUE(reader.canRead());
  EXPECT_EQ(reader.format(), "wpg");
  EXPECT_EQ(reader.read().size(), QSize(192, 96));

  wpgtest::Bytes truncated = bytes;
  truncated.resize(20);
  struct Case {
    const char* name;
    wpgtest::Bytes bytes;
  };
  for (const Case& c :
       {Case{"text", hosttest::textBytes("not a picture at all")}, Case{"damaged", truncated},
        Case{"version 3", hosttest::cornerSquares(3)}}) {
    const auto path = wpgtest::writeTempFile(c.bytes, "bad.wpg");
    QImage image;
    EXPECT_FALSE(image.load(QString::fromStdString(path))) << c.name;
  }
}

TEST_F(QtPlugin, ReadsEmptyAndWrappedPicturesAtTheirPageSize) {
  for (const auto& [name, bytes] :
       {std::pair{"empty", hosttest::emptyWidePage()},
        std::pair{"wrapped", hosttest::insideCompoundDocument(hosttest::cornerSquares())},
        std::pair{"wrapped and empty",
                  hosttest::insideCompoundDocument(hosttest::emptyWidePage())}}) {
    QImageReader reader(QString::fromStdString(wpgtest::writeTempFile(bytes, "page.wpg")));
    EXPECT_EQ(reader.size(), QSize(192, 96)) << name;
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(192, 96)) << name << ": " << reader.errorString().toStdString();
  }
}

TEST_F(QtPlugin, TellsWhatTheLoadLeftOutAsImageText) {
  QImageReader reader(
      QString::fromStdString(wpgtest::writeTempFile(hosttest::bitmapLeftOut(), "left-out.wpg")));
  reader.setScaledSize(QSize(128, 128));
  EXPECT_TRUE(reader.text("Warning").contains("16384 x 4097 pixels was left out"))
      << reader.text("Warning").toStdString();
  const QImage image = reader.read();
  ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
  EXPECT_TRUE(image.text("Warning").contains("16384 x 4097 pixels was left out"))
      << image.text("Warning").toStdString();
  const QImage plain(
      QString::fromStdString(wpgtest::writeTempFile(hosttest::cornerSquares(), "plain.wpg")));
  ASSERT_FALSE(plain.isNull());
  EXPECT_TRUE(plain.text("Warning").isEmpty());
}

TEST_F(QtPlugin, LeavesADocumentWithTheSameSignatureAlone) {
  wpgtest::Bytes document = hosttest::cornerSquares(2);
  document[9] = 10;  // a word-processor document
  QByteArray data(reinterpret_cast<const char*>(document.data()),
                  static_cast<int>(document.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  EXPECT_FALSE(reader.canRead());
}

TEST_F(QtPlugin, ReadsNoFurtherThanThePicture) {
  const std::string path = wpgtest::writeTempFile(hosttest::cornerSquares(), "long-tail.wpg");
  if (::truncate(path.c_str(), off_t{1} << 28) != 0) GTEST_SKIP() << "no room for a sparse file";
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  QImageReader reader(QString::fromStdString(path));
  const QImage image = reader.read();
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  ::unlink(path.c_str());
  EXPECT_EQ(image.size(), QSize(192, 96)) << reader.errorString().toStdString();
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes";
}

// The scaled size is the size embedded pictures are decoded for: a 3000 x
// 3000 PNG is decoded reduced for a 128 px image and whole for a 2048 px
// one and for the picture's own size, as pixwright convert draws it; it is
// never left out.
// (QImageReader hands the handler its scaled size only as it reads.)
TEST_F(QtPlugin, DecodesEmbeddedPicturesForTheScaledSize) {
  const QString path = QString::fromStdString(
      wpgtest::writeTempFile(hosttest::inchOfOnePng(3000, 2, 0x40), "embedded-big.wpg"));
  const struct {
    int side;  // 0: no scaled size, the picture's own 96
    bool leftOut;
  } cases[] = {{128, false}, {2048, false}, {0, false}};
  for (const auto& c : cases) {
    QImageReader reader(path);
    EXPECT_EQ(reader.size(), QSize(96, 96)) << c.side;
    if (c.side > 0) reader.setScaledSize(QSize(c.side, c.side));
    const QImage image = reader.read();
    const int side = c.side > 0 ? c.side : 96;
    ASSERT_EQ(image.size(), QSize(side, side)) << reader.errorString().toStdString();
    EXPECT_EQ(image.text("Warning").contains("3000 x 3000 pixels was left out"), c.leftOut)
        << c.side;
    EXPECT_EQ(image.pixel(side / 2, side / 2), c.leftOut ? 0u : 0xFF404040u) << c.side;
  }
}

}  // namespace
