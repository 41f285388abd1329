// SPDX-License-Identifier: MIT
// The Qt image-format plug-in for WPG pictures on the owpg C API: QImage,
// QImageReader and every Qt program open them, and a reader's scaled size
// draws the vectors at that size.
#pragma once

#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QSize>

struct owpg_picture;

class WpgImageHandler final : public QImageIOHandler {
 public:
  WpgImageHandler() = default;
  WpgImageHandler(const WpgImageHandler&) = delete;
  WpgImageHandler& operator=(const WpgImageHandler&) = delete;
  ~WpgImageHandler() override;

  // Whether the device's next bytes are a WPG picture this library reads;
  // the device is only peeked at.
  static bool canRead(QIODevice* device);

  bool canRead() const override;
  bool read(QImage* image) override;
  QVariant option(ImageOption option) const override;
  void setOption(ImageOption option, const QVariant& value) override;
  bool supportsOption(ImageOption option) const override;

 private:
  // Opens the picture from the device once; false when it cannot be.
  bool open() const;

  mutable owpg_picture* picture_ = nullptr;
  mutable bool tried_ = false;
  QSize scaledSize_;
};

class WpgImagePlugin final : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "wpg.json")

 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};
