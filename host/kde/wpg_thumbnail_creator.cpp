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
  // The thumbnail fits inside the target: embedded pictures are decoded
  // for no more than that.
  owpg_open_options open;
  owpg_open_options_init(&open);
  open.max_width = target.width();
  open.max_height = target.height();
  owpg_picture* picture = nullptr;
  if (owpg_open_file(QFile::encodeName(request.url().toLocalFile()).constData(), &open, &picture) !=
      OWPG_OK) {
    return KIO::ThumbnailResult::fail();
  }
  owpg_render_options options;
  owpg_render_options_init(&options);
  options.width = target.width();
  options.height = target.height();
  options.fit = OWPG_FIT_INSIDE;
  int32_t width = 0, height = 0;
  QImage image;
  if (owpg_render_size(picture, &options, &width, &height) == OWPG_OK) {
    // Folders show while thumbnails are drawn, as long as their size needs.
    options.max_work = owpg_thumbnail_max_work(width, height);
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
