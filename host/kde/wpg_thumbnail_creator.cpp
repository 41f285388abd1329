// SPDX-License-Identifier: MIT
#include "host/kde/wpg_thumbnail_creator.h"

#include <owpg/owpg.h>

#include <KPluginFactory>
#include <QFile>
#include <QImage>
#include <cmath>

K_PLUGIN_CLASS_WITH_JSON(WpgThumbnailCreator, "wpg_thumbnail.json")

WpgThumbnailCreator::WpgThumbnailCreator(QObject* parent, const QVariantList& args)
    : KIO::ThumbnailCreator(parent, args) {}

KIO::ThumbnailResult WpgThumbnailCreator::create(const KIO::ThumbnailRequest& request) {
  const QSize target = request.targetSize() * request.devicePixelRatio();
  if (!request.url().isLocalFile() || target.isEmpty()) return KIO::ThumbnailResult::fail();
  owpg_picture* picture = nullptr;
  if (owpg_open_file(QFile::encodeName(request.url().toLocalFile()).constData(), nullptr,
                     &picture) != OWPG_OK) {
    return KIO::ThumbnailResult::fail();
  }
  owpg_render_options options;
  owpg_render_options_init(&options);
  options.width = target.width();
  options.height = target.height();
  options.fit = OWPG_FIT_INSIDE;
  // Folders show while thumbnails are drawn.
  options.max_work = OWPG_THUMBNAIL_MAX_WORK;
  int32_t width = 0, height = 0;
  QImage image;
  if (owpg_render_size(picture, &options, &width, &height) == OWPG_OK) {
    image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || owpg_render_into(picture, &options, image.bits(), width, height,
                                           static_cast<size_t>(image.bytesPerLine())) != OWPG_OK) {
      image = QImage();
    }
  }
  owpg_close(picture);
  if (image.isNull()) return KIO::ThumbnailResult::fail();
  image.setDevicePixelRatio(request.devicePixelRatio());
  return KIO::ThumbnailResult::pass(image);
}

#include "wpg_thumbnail_creator.moc"
