// GetFileInfo and LoadImageData: open the source, check the prefix, run the
// interpreter of the file's version, and hand the result to the host.
#include "filter/boundary/requests.h"
#include "filter/module/layer_assembly.h"

#include <cstring>
#include <memory>
#include <new>

#include "filter/boundary/prefix.h"
#include "filter/interpreter/wpg_loader.h"
#include "filter/boundary/stream_source.h"
#include "filter/stream/vstream.h"
#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"
#include "platform/system/windows.h"

namespace glib {

namespace {

constexpr char kFormatName[] = "WordPerfect Graphics";

// Both interpreters' extents are taken in version-1 units, 1/1200 inch.
constexpr double kUnitInches = 0.0008333333333333334;

enum class PrefixResult { Ok, Bad, Encrypted };

// Finds and checks the prefix and leaves the stream on the first record;
// the major version is the caller's to judge.
PrefixResult readPrefix(VStream* stream, WPGPrefix& prefix) {
  if (!findSignature(stream)) return PrefixResult::Bad;
  switch (checkPrefix(stream, prefix)) {
    case PrefixCheck::Ok:
    case PrefixCheck::UnsupportedVersion: return PrefixResult::Ok;
    case PrefixCheck::Encrypted: return PrefixResult::Encrypted;
    case PrefixCheck::Bad: break;
  }
  return PrefixResult::Bad;
}

void setMessage(HostContext* context, const char* text) {
  if (context != nullptr && context->message != nullptr) context->message->assign(text);
}

char* copyText(const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(::operator new(n));
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

void layerPixelSize(std::int32_t& width, std::int32_t& height, std::int32_t bitmapCount,
                    std::int32_t maxBitmapWidth, std::int32_t maxBitmapHeight, int dpiX,
                    int dpiY) {
  // A picture no bitmap covers in either direction is sized for the screen;
  // one that a bitmap spans keeps the bitmap's own pixels.
  if (bitmapCount == 0 || (width > maxBitmapWidth && height > maxBitmapHeight)) {
    width = static_cast<std::int32_t>(dpiX * (width * kUnitInches));
    height = static_cast<std::int32_t>(dpiY * (height * kUnitInches));
  }
}

bool assembleLayer(WPGLoader& loader, HostContext* context) {
  // Deleting the context ends the recording; only then is the size final.
  delete loader.graphics;
  loader.graphics = nullptr;
  std::unique_ptr<platform::graphics::Metafile> picture(loader.picture);
  loader.picture = nullptr;
  if (!picture) return false;

  GpImage* image = picture->native();
  UINT w = 0;
  UINT h = 0;
  if (GdipGetImageWidth(image, &w) != Ok) w = 0;
  if (GdipGetImageHeight(image, &h) != Ok) h = 0;
  std::int32_t width = static_cast<std::int32_t>(w);
  std::int32_t height = static_cast<std::int32_t>(h);

  HDC dc = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  layerPixelSize(width, height, loader.bitmaps.count, loader.bitmaps.maxWidth, loader.bitmaps.maxHeight,
                 dpiX, dpiY);

  REAL yDpi = 0;
  REAL xDpi = 0;
  if (GdipGetImageVerticalResolution(image, &yDpi) != Ok) yDpi = 0;
  if (GdipGetImageHorizontalResolution(image, &xDpi) != Ok) xDpi = 0;

  auto layer = std::make_unique<LayerRecord>(width, height, picture.get(), double{xDpi},
                                             double{yDpi});
  context->layers.append(layer.get());
  // The host owns both from here.
  layer.release();
  picture.release();
  return true;
}

}  // namespace glib

using glib::ResultCode;

extern "C" ResultCode GetFileInfo(const char* path, glib::HostContext* context,
                                  glib::WPGInfo** info) {
  // The record is the host's from this moment, on every return.
  auto* record = new glib::WPGInfo();
  *info = record;

  StreamSource source;
  VStream* stream = source.open(path, context, "rb");
  if (stream == nullptr || stream->bad()) return glib::MISS;

  glib::WPGPrefix prefix;
  switch (glib::readPrefix(stream, prefix)) {
    case glib::PrefixResult::Bad: return glib::BADI;
    // Only the load tells the host why.
    case glib::PrefixResult::Encrypted: return glib::UNSF;
    case glib::PrefixResult::Ok: break;
  }

  record->majorVersion = prefix.majorVersion;
  record->minorVersion = prefix.minorVersion;
  record->fileSize = stream->size();
  record->fileTime = stream->modTime();
  record->hostWord64 = -1;
  record->formatName = glib::copyText(glib::kFormatName);

  std::unique_ptr<glib::WPGLoader> loader;
  if (prefix.majorVersion == 1) {
    loader = std::make_unique<glib::WPG1>(stream, nullptr, 0);
  } else if (prefix.majorVersion == 2) {
    loader = std::make_unique<glib::WPG2>(stream, nullptr, 0, nullptr);
  } else {
    glib::setMessage(context, glib::kUnsupportedMessage);
    return glib::UNSF;
  }
  return loader->getInfo(record) ? glib::RCOK : glib::BADI;
}

extern "C" ResultCode LoadImageData(const char* path, glib::HostContext* context) {
  StreamSource source;
  VStream* stream = source.open(path, context, "rb");
  if (stream == nullptr || stream->bad()) return glib::MISS;

  glib::WPGPrefix prefix;
  switch (glib::readPrefix(stream, prefix)) {
    case glib::PrefixResult::Bad: return glib::BADI;
    case glib::PrefixResult::Encrypted:
      glib::setMessage(context, glib::kEncryptedMessage);
      return glib::UNSF;
    case glib::PrefixResult::Ok: break;
  }

  std::unique_ptr<glib::WPGLoader> loader;
  if (prefix.majorVersion == 1) {
    loader = std::make_unique<glib::WPG1>(stream, context->progress, context->userValue);
  } else if (prefix.majorVersion == 2) {
    loader = std::make_unique<glib::WPG2>(stream, context->progress, context->userValue, context);
  } else {
    glib::setMessage(context, glib::kUnsupportedMessage);
    return glib::UNSF;
  }
  if (!loader->load()) return glib::BADI;
  // A stream without a start record recorded nothing: no layer to hand over.
  if (!glib::assembleLayer(*loader, context)) return glib::BADI;
  return glib::RCOK;
}
