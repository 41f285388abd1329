// SPDX-License-Identifier: MIT
// GetFileInfo and LoadImageData: open the source, check the prefix, run the
// interpreter of the file's version, and hand the result to the host.
#include "filter/boundary/requests.h"

#include <cstring>
#include <memory>
#include <new>

#include "filter/boundary/prefix.h"
#include "filter/boundary/stream_source.h"
#include "filter/interpreter/units.h"
#include "filter/interpreter/wpg_loader.h"
#include "filter/module/layer_assembly.h"
#include "filter/stream/vstream.h"
#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

constexpr char kFormatName[] = "WordPerfect Graphics";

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

// What both requests start with: the source opened from context and its
// prefix found and checked, the stream left on the first record. MISS, BADI,
// or UNSF for an encrypted picture (saying so to the host when
// tellEncrypted); RCOK when the picture's version is the caller's to judge.
ResultCode openPicture(const char* path, HostContext* context, bool tellEncrypted,
                       StreamSource& source, WPGPrefix& prefix) {
  VStream* stream = source.open(path, context, "rb");
  if (stream == nullptr || stream->bad()) return MISS;
  switch (readPrefix(stream, prefix)) {
    case PrefixResult::Bad: return BADI;
    case PrefixResult::Encrypted:
      if (tellEncrypted) setMessage(context, kEncryptedMessage);
      return UNSF;
    case PrefixResult::Ok: break;
  }
  return RCOK;
}

// The interpreter of the prefix's version, or null (the host told why) for a
// version neither reads.
std::unique_ptr<WPGLoader> makeLoader(const WPGPrefix& prefix, VStream* stream,
                                      ProgressCallback progress, std::uintptr_t userValue,
                                      HostContext* host, HostContext* context) {
  if (prefix.majorVersion == 1) return std::make_unique<WPG1>(stream, progress, userValue);
  if (prefix.majorVersion == 2) return std::make_unique<WPG2>(stream, progress, userValue, host);
  setMessage(context, kUnsupportedMessage);
  return nullptr;
}

char* copyText(const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(::operator new(n));
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

void layerPixelSize(std::int32_t& width, std::int32_t& height, std::int32_t bitmapCount,
                    std::int32_t maxBitmapWidth, std::int32_t maxBitmapHeight, int dpiX, int dpiY) {
  // A picture no bitmap covers in either direction is sized for the screen;
  // one that a bitmap spans keeps the bitmap's own pixels.
  if (bitmapCount == 0 || (width > maxBitmapWidth && height > maxBitmapHeight)) {
    // Both interpreters' extents are taken in version-1 units.
    width = screenPixels(width * kInchesPerUnit, dpiX);
    height = screenPixels(height * kInchesPerUnit, dpiY);
  }
}

bool assembleLayer(WPGLoader& loader, HostContext* context) {
  // Ending the recording makes the size final.
  std::unique_ptr<platform::graphics::Metafile> picture = loader.finishPicture();
  if (!picture) return false;

  GpImage* image = picture->native();
  UINT w = 0;
  UINT h = 0;
  if (GdipGetImageWidth(image, &w) != Ok) w = 0;
  if (GdipGetImageHeight(image, &h) != Ok) h = 0;
  std::int32_t width = static_cast<std::int32_t>(w);
  std::int32_t height = static_cast<std::int32_t>(h);

  const ScreenResolution dpi = screenResolution();
  layerPixelSize(width, height, loader.bitmaps().count, loader.bitmaps().maxWidth,
                 loader.bitmaps().maxHeight, dpi.x, dpi.y);

  REAL yDpi = 0;
  REAL xDpi = 0;
  if (GdipGetImageVerticalResolution(image, &yDpi) != Ok) yDpi = 0;
  if (GdipGetImageHorizontalResolution(image, &xDpi) != Ok) xDpi = 0;

  auto layer =
      std::make_unique<LayerRecord>(width, height, picture.get(), double{xDpi}, double{yDpi});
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
  glib::WPGPrefix prefix;
  // Only the load tells the host why an encrypted picture is refused.
  const ResultCode opened = glib::openPicture(path, context, false, source, prefix);
  if (opened != glib::RCOK) return opened;

  VStream* stream = source.stream;
  record->majorVersion = prefix.majorVersion;
  record->minorVersion = prefix.minorVersion;
  record->fileSize = stream->size();
  record->fileTime = stream->modTime();
  record->hostWord64 = -1;
  record->formatName = glib::copyText(glib::kFormatName);

  const auto loader = glib::makeLoader(prefix, stream, nullptr, 0, nullptr, context);
  if (!loader) return glib::UNSF;
  return loader->getInfo(record) ? glib::RCOK : glib::BADI;
}

extern "C" ResultCode LoadImageData(const char* path, glib::HostContext* context) {
  StreamSource source;
  glib::WPGPrefix prefix;
  const ResultCode opened = glib::openPicture(path, context, true, source, prefix);
  if (opened != glib::RCOK) return opened;

  const auto loader = glib::makeLoader(prefix, source.stream, context->progress, context->userValue,
                                       context, context);
  if (!loader) return glib::UNSF;
  if (!loader->load()) return glib::BADI;
  // A stream without a start record recorded nothing: no layer to hand over.
  if (!glib::assembleLayer(*loader, context)) return glib::BADI;
  return glib::RCOK;
}
