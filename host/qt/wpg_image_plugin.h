// SPDX-License-Identifier: MIT
// The Qt image-format plug-in for WPG pictures on the owpg C API: QImage,
// QImageReader and every Qt program open them, and a reader's scaled size
// draws the vectors at that size.
#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QSize>

#include <cstdint>

struct owpg_picture;
struct owpg_render_options;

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
  // Reads the picture's bytes from the device once, as far as the picture
  // goes, and opens it for its size; false when it cannot be.
  bool open() const;
  // The picture opened for drawing at width x height, which replaces the
  // one open before: its embedded pictures decoded for that size, or for
  // any with 0 x 0 (the picture's own size, drawn as pixwright convert
  // draws it). Null when it cannot be.
  owpg_picture* openFor(std::int32_t width, std::int32_t height) const;
  // The size read() draws at (the scaled size, or the picture's own) and
  // options for it; false when the picture gives none.
  bool sizeToDraw(owpg_render_options& options, std::int32_t& width, std::int32_t& height) const;

  mutable QByteArray bytes_;
  // The picture, and the output its embedded pictures were decoded for
  // (1 x 1 until a size to draw at is known: enough for its size and end).
  mutable owpg_picture* picture_ = nullptr;
  mutable QSize openedFor_;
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
