// SPDX-License-Identifier: MIT
// KDE's thumbnail creator as KIO's thumbnail worker reaches it: its metadata
// read from the plug-in file, the creator made through the plug-in's
// factory, then asked for thumbnails.
#include <gtest/gtest.h>

#include <KIO/ThumbnailCreator>
#include <KPluginFactory>
#include <KPluginMetaData>
#include <QImage>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/host/fixtures.h"
#include "tests/host/picture_files.h"

namespace {

// KIO's thumbnail worker runs creators without a GUI application, and so
// does this test.
class KioThumbnailer : public testing::Test {
 protected:
  static KPluginMetaData metaData() {
    return KPluginMetaData(QStringLiteral(OWPG_KIO_THUMBNAILER));
  }

  static std::unique_ptr<KIO::ThumbnailCreator> creator() {
    auto result = KPluginFactory::instantiatePlugin<KIO::ThumbnailCreator>(metaData());
    return std::unique_ptr<KIO::ThumbnailCreator>(result.plugin);
  }

  static KIO::ThumbnailResult thumbnail(KIO::ThumbnailCreator& creator, const QString& path,
                                        QSize size, qreal ratio = 1) {
    return creator.create(KIO::ThumbnailRequest(QUrl::fromLocalFile(path), size,
                                                QStringLiteral("application/x-wpg"), ratio, 0));
  }

  static QString example(const char* name) {
    return QString::fromStdString(std::string(std::getenv("OWPG_SOURCE_DIR")) + "/examples/" +
                                  name);
  }
};

TEST_F(KioThumbnailer, ServesTheWpgTypeThatKdesImageThumbnailerDoesNot) {
  const KPluginMetaData data = metaData();
  ASSERT_TRUE(data.isValid());
  EXPECT_EQ(data.mimeTypes(), QStringList{QStringLiteral("application/x-wpg")});
  EXPECT_TRUE(data.rawData().value(QStringLiteral("CacheThumbnail")).toBool());
}

TEST_F(KioThumbnailer, DrawsTheExamplesInsideTheRequestedSize) {
  const auto made = creator();
  ASSERT_NE(made, nullptr);
  struct Case {
    QSize request;
    qreal ratio;
    int longest;  // device pixels
  };
  for (const char* name : {"shapes-v1.wpg", "shapes-v2.wpg"}) {
    for (const Case& c :
         {Case{{128, 128}, 1, 128}, Case{{256, 64}, 1, 64}, Case{{128, 128}, 2, 256}}) {
      const KIO::ThumbnailResult result = thumbnail(*made, example(name), c.request, c.ratio);
      ASSERT_TRUE(result.isValid()) << name;
      const QImage image = result.image();
      const QSize limit = c.request * c.ratio;
      EXPECT_TRUE(image.width() <= limit.width() && image.height() <= limit.height()) << name;
      // The examples are wider than high: the width or the height is the limit.
      EXPECT_TRUE(image.width() == limit.width() || image.height() == limit.height()) << name;
      EXPECT_EQ(image.devicePixelRatio(), c.ratio) << name;
      const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
      EXPECT_EQ(qAlpha(middle), 255) << name;
    }
  }
}

TEST_F(KioThumbnailer, FailsOnWhatIsNotAReadablePicture) {
  const auto made = creator();
  ASSERT_NE(made, nullptr);
  wpgtest::Bytes truncated = hosttest::cornerSquares();
  truncated.resize(20);
  for (const wpgtest::Bytes& bytes : {hosttest::textBytes("not a picture"), truncated}) {
    const auto path = wpgtest::writeTempFile(bytes, "bad.wpg");
    EXPECT_FALSE(thumbnail(*made, QString::fromStdString(path), {128, 128}).isValid());
  }
  EXPECT_FALSE(thumbnail(*made, QStringLiteral("/nonexistent/picture.wpg"), {128, 128}).isValid());
}

// The request's size sets what the creator spends: embedded pictures are
// decoded for it (a 3000 x 3000 PNG is drawn from a reduced decoding at
// 128 px and whole at 2048 px), and its work limit follows it (a polyline estimated past the
// 1024 px budget is drawn at 2048 px).
TEST_F(KioThumbnailer, SpendsWhatTheRequestedSizeNeeds) {
  const auto made = creator();
  ASSERT_NE(made, nullptr);
  const QString embedded = QString::fromStdString(
      wpgtest::writeTempFile(hosttest::inchOfOnePng(3000, 2, 0x40), "embedded-big.wpg"));
  const QString polyline = QString::fromStdString(
      wpgtest::writeTempFile(hosttest::randomPolyline(7000), "polyline.wpg"));
  const struct {
    const char* name;
    const QString& path;
    int side;
    bool checked;  // whether the middle pixel is the one below
    QRgb middle;
  } cases[] = {
      {"embedded PNG at 128", embedded, 128, true, 0xFF404040},
      {"embedded PNG at 2048", embedded, 2048, true, 0xFF404040},
      {"polyline at 2048", polyline, 2048, false, 0},
  };
  for (const auto& c : cases) {
    const KIO::ThumbnailResult result = thumbnail(*made, c.path, {c.side, c.side});
    ASSERT_TRUE(result.isValid()) << c.name;
    const QImage image = result.image();
    EXPECT_EQ(image.size(), QSize(c.side, c.side)) << c.name;
    if (c.checked) {
      EXPECT_EQ(image.pixel(c.side / 2, c.side / 2), c.middle) << c.name;
    }
  }
}

}  // namespace
