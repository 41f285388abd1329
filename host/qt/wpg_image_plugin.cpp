// SPDX-License-Identifier: MIT
#include "host/qt/wpg_image_plugin.h"

#include <owpg/owpg.h>

#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// The filter looks for the signature this far into a file, and the prefix
// after it is 16 bytes long.
constexpr qint64 kSignatureWindow = 3072 + 16;

// What is read of a device first, and the most a picture may take: the
// filter's sizes are 32-bit.
constexpr qint64 kFirstTryBytes = qint64{1} << 16;
constexpr qint64 kLargestPicture = qint64{1} << 32;

// The image text key of what the load left out.
constexpr char kWarningKey[] = "Warning";

// What the load left out, one sentence a line; empty when nothing was.
QString warningsOf(const owpg_picture* picture) {
  QStringList lines;
  for (size_t i = 0, n = owpg_warning_count(picture); i < n; ++i) {
    lines.append(QString::fromUtf8(owpg_warning(picture, i)));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

WpgImageHandler::~WpgImageHandler() { owpg_close(picture_); }

bool WpgImageHandler::canRead(QIODevice* device) {
  if (device == nullptr) return false;
  const QByteArray head = device->peek(kSignatureWindow);
  return owpg_check_memory(head.constData(), static_cast<size_t>(head.size())) == OWPG_OK;
}

bool WpgImageHandler::canRead() const {
  if (picture_ == nullptr && !canRead(device())) return false;
  setFormat("wpg");
  return true;
}

bool WpgImageHandler::open() const {
  if (tried_) return picture_ != nullptr;
  tried_ = true;
  if (device() == nullptr) return false;
  // Read as far as the picture goes: it is opened from the first part, and
  // from twice as much each time it does not open yet, until the device
  // ends; what follows the picture is never read.
  // Embedded pictures are decoded for the scaled size when it is already
  // set, else for the smallest output until the size to draw at is known;
  // the bytes are kept to open the picture again for it.
  QByteArray& bytes = bytes_;
  openedFor_ = scaledSize_.isValid() && !scaledSize_.isEmpty() ? scaledSize_ : QSize(1, 1);
  owpg_open_options options;
  owpg_open_options_init(&options);
  options.max_width = openedFor_.width();
  options.max_height = openedFor_.height();
  qint64 wanted = kFirstTryBytes;
  for (;;) {
    const QByteArray more = device()->read(wanted - bytes.size());
    bytes.append(more);
    const bool ended = bytes.size() < wanted || device()->atEnd();
    const owpg_status status =
        owpg_open_memory(bytes.constData(), static_cast<size_t>(bytes.size()), &options, &picture_);
    if (status == OWPG_OK) return true;
    picture_ = nullptr;
    // A start with no picture in it never becomes one.
    if (ended || status == OWPG_ERROR_NOT_WPG || status == OWPG_ERROR_UNSUPPORTED ||
        status == OWPG_ERROR_NO_MEMORY || wanted > kLargestPicture / 2) {
      bytes.clear();
      return false;
    }
    wanted *= 2;
  }
}

owpg_picture* WpgImageHandler::openFor(std::int32_t width, std::int32_t height) const {
  const QSize size(width, height);
  if (picture_ != nullptr && openedFor_ == size) return picture_;
  // Closed first, so the picture is never held twice.
  owpg_close(picture_);
  picture_ = nullptr;
  owpg_open_options options;
  owpg_open_options_init(&options);
  options.max_width = width;
  options.max_height = height;
  if (owpg_open_memory(bytes_.constData(), static_cast<size_t>(bytes_.size()), &options,
                       &picture_) != OWPG_OK) {
    picture_ = nullptr;
    return nullptr;
  }
  openedFor_ = size;
  return picture_;
}

bool WpgImageHandler::sizeToDraw(owpg_render_options& options, std::int32_t& width,
                                 std::int32_t& height) const {
  owpg_render_options_init(&options);
  if (scaledSize_.isValid() && !scaledSize_.isEmpty()) {
    options.width = scaledSize_.width();
    options.height = scaledSize_.height();
  }
  // Sized without a work limit: the size it gives sets the limit.
  options.max_work = UINT64_MAX;
  return owpg_render_size(picture_, &options, &width, &height) == OWPG_OK;
}

bool WpgImageHandler::read(QImage* image) {
  if (image == nullptr || !open()) return false;
  owpg_render_options options;
  int32_t width = 0, height = 0;
  if (!sizeToDraw(options, width, height)) return false;
  // Viewers and file managers draw while someone waits, as long as the
  // size asked for needs.
  options.max_work = owpg_thumbnail_max_work(width, height);
  const owpg_picture* drawn = openFor(options.width, options.height);
  if (drawn == nullptr) return false;
  QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return false;
  if (owpg_render_into(drawn, &options, out.bits(), width, height,
                       static_cast<size_t>(out.bytesPerLine())) != OWPG_OK) {
    return false;
  }
  // What the load left out reaches the program's user.
  if (const QString warnings = warningsOf(drawn); !warnings.isEmpty()) {
    out.setText(QLatin1String(kWarningKey), warnings);
  }
  *image = std::move(out);
  return true;
}

QVariant WpgImageHandler::option(ImageOption option) const {
  switch (option) {
    case ImageFormat: return QImage::Format_ARGB32_Premultiplied;
    case Size: {
      owpg_info info{};
      if (!open() || owpg_get_info(picture_, &info) != OWPG_OK) return {};
      return QSize(info.width_pixels, info.height_pixels);
    }
    case ScaledSize: return scaledSize_;
    case Description: {
      // QImageReader::text's form: "key: value", pairs apart by a blank line.
      // What is left out depends on the size drawn at: the scaled size, or
      // the picture's own.
      if (!open()) return {};
      owpg_render_options options;
      int32_t width = 0, height = 0;
      if (!sizeToDraw(options, width, height)) return {};
      const owpg_picture* drawn = openFor(options.width, options.height);
      if (drawn == nullptr) return {};
      const QString warnings = warningsOf(drawn);
      if (warnings.isEmpty()) return {};
      return QString(QLatin1String(kWarningKey) + QLatin1String(": ") + warnings);
    }
    default: return {};
  }
}

void WpgImageHandler::setOption(ImageOption option, const QVariant& value) {
  if (option == ScaledSize) scaledSize_ = value.toSize();
}

bool WpgImageHandler::supportsOption(ImageOption option) const {
  return option == ImageFormat || option == Size || option == ScaledSize || option == Description;
}

QImageIOPlugin::Capabilities WpgImagePlugin::capabilities(QIODevice* device,
                                                          const QByteArray& format) const {
  if (format == "wpg") return CanRead;
  if (!format.isEmpty() || device == nullptr || !device->isReadable()) return {};
  return WpgImageHandler::canRead(device) ? CanRead : Capabilities{};
}

QImageIOHandler* WpgImagePlugin::create(QIODevice* device, const QByteArray& format) const {
  auto* handler = new WpgImageHandler;
  handler->setDevice(device);
  handler->setFormat(format);
  return handler;
}
