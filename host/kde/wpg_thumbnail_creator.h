// SPDX-License-Identifier: MIT
// KDE's thumbnail creator for WPG pictures on the owpg C API. KDE's image
// thumbnailer serves image/* types only, and a WPG picture's type is
// application/x-wpg, so file managers (Dolphin) and file dialogs reach
// pictures through this creator.
#pragma once

#include <KIO/ThumbnailCreator>
#include <QVariantList>

class WpgThumbnailCreator final : public KIO::ThumbnailCreator {
  Q_OBJECT

 public:
  WpgThumbnailCreator(QObject* parent, const QVariantList& args);

  // The picture drawn inside the request's size (in device pixels).
  KIO::ThumbnailResult create(const KIO::ThumbnailRequest& request) override;
};
