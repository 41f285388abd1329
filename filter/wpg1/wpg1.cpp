// The version-1 loader: record framing, the counting pass and the record
// loop with its progress reports, the start record, and getInfo.
#include "filter/wpg1/wpg1.h"

#include <new>

#include "filter/gen/progress.h"
#include "filter/stream/vstream.h"
#include "platform/system/windows.h"

namespace glib {

namespace {

constexpr char kLoadingMessage[] = "loading...";
constexpr char16_t kDescription[] = u"Created by Orvane Pixwright";

// Progress is reported about a hundred times, never for short files.
constexpr std::uint32_t kProgressSteps = 100;

// The largest offset a seek can be asked for.
constexpr std::uint64_t kMaxSeekTarget = 0x7FFFFFFF;

struct ScreenResolution {
  int x;
  int y;
};

ScreenResolution screenResolution() {
  HDC dc = GetDC(nullptr);
  const ScreenResolution r{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  ReleaseDC(nullptr, dc);
  return r;
}

}  // namespace

Wpg1TextAttributes Wpg1TextAttributes::defaults() {
  Wpg1TextAttributes t;
  // 200 units of 1/1200 inch: a 12-point character cell.
  t.bytes[2] = 200;
  return t;
}

WPG1::WPG1(VStream* source, ProgressCallback progressFunction, std::uintptr_t user)
    : WPGLoader(source, progressFunction, user) {
  GpPath* path = nullptr;
  const Status status = GdipCreatePath(FillModeAlternate, &path);
  compoundPath.reset(path);
  compoundPath.check(status);
}

WPG1::~WPG1() = default;

std::uint32_t WPG1::readRecordLength() {
  const std::uint8_t b = stream->readByte();
  if (b != 0xFF) return b;
  const std::uint16_t w = stream->readWord();
  if (w < 0x8000) return w;
  const std::uint16_t low = stream->readWord();
  return (std::uint32_t{w & 0x7FFFu} << 16) | low;
}

bool WPG1::recordEnd(std::uint32_t length, std::uint32_t& end) {
  const std::uint64_t e = std::uint64_t{stream->tell()} + length;
  if (e > kMaxSeekTarget) return false;
  end = static_cast<std::uint32_t>(e);
  return true;
}

bool WPG1::countRecords(std::uint32_t& count) {
  count = 0;
  std::uint8_t type = stream->readByte();
  std::uint32_t length = readRecordLength();
  if (stream->eof()) return false;
  for (;;) {
    ++count;
    if (type == kEndWPG) return true;
    if (!stream->seek(static_cast<std::int32_t>(length), VStream::kFromCurrent)) return false;
    type = stream->readByte();
    length = readRecordLength();
    if (stream->eof()) return false;
  }
}

bool WPG1::load() {
  const std::uint32_t p0 = stream->tell();
  std::uint32_t n = 0;
  if (!countRecords(n)) return false;
  stream->seek(static_cast<std::int32_t>(p0), VStream::kFromStart);

  for (std::size_t i = 0; i < kWpg1DefaultPalette.size(); ++i) palette[i] = kWpg1DefaultPalette[i];
  transform = Wpg1Transform{};
  textAttributes = Wpg1TextAttributes::defaults();
  compoundEnd = 0;
  collecting = false;

  const std::uint32_t step = progress != nullptr ? n / kProgressSteps : 0;
  if (step != 0) reportProgress(progress, userValue, n, -1, kLoadingMessage);

  bool cancelled = false;
  for (std::uint32_t i = 1;; ++i) {
    if (step != 0 && i % step == 0 &&
        !reportProgress(progress, userValue, n, static_cast<std::int32_t>(i), kLoadingMessage)) {
      cancelled = true;
      break;
    }
    const std::uint8_t type = stream->readByte();
    const std::uint32_t length = readRecordLength();
    if (stream->eof()) return false;
    std::uint32_t end = 0;
    if (!recordEnd(length, end)) return false;
    recordDataEnd = end;
    if (!dispatch(type)) return false;
    if (stream->eof()) return false;
    if (!stream->seek(static_cast<std::int32_t>(end), VStream::kFromStart)) return false;
    if (collecting && stream->tell() >= compoundEnd) finishCompound();
    if (type == kEndWPG) break;
  }

  if (step != 0) reportProgress(progress, userValue, n, -2, kLoadingMessage);
  return !cancelled;
}

bool WPG1::dispatch(std::uint8_t type) {
  switch (type) {
    case kFillAttributes: handleFillAttributes(); break;
    case kLineAttributes: handleLineAttributes(); break;
    case kMarkerAttributes: handleMarkerAttributes(); break;
    case kLine: handleLine(); break;
    case kPolyline:
    case kPolygon:
    case kCurvedPolyline:
    case kCurvedPolygon: handlePointList(type); break;
    case kRectangle: handleRectangle(); break;
    case kEllipse: handleEllipse(); break;
    case kBitmap: return handleBitmap();
    case kBitmapType2: return handleBitmapType2();
    case kGraphicsText: handleGraphicsText(); break;
    case kGraphicsTextAttributes: handleGraphicsTextAttributes(); break;
    case kColorMap: handleColorMap(); break;
    case kStartWPG: return handleStartWPG();
    case kOutputAttributes: handleOutputAttributes(); break;
    case kRoundedRectangle: handleRoundedRectangle(); break;
    case kCompoundPolygon: handleCompoundPolygon(); break;
    case kRenditionAttributes: handleRenditionAttributes(); break;
    case kTransformationMatrix: handleTransformationMatrix(); break;
    // EndWPG ends the loop; PostScript and every other type are passed over.
    default: break;
  }
  return true;
}

bool WPG1::handleStartWPG() {
  std::uint8_t data[6];
  if (stream->read(data, sizeof data, 1) != 1) return false;
  const std::uint16_t height = static_cast<std::uint16_t>(data[4] | (data[5] << 8));

  // A second start record begins the picture again; what was recorded
  // before it is dropped with its objects.
  delete graphics;
  graphics = nullptr;
  delete picture;
  picture = nullptr;

  HDC dc = GetDC(nullptr);
  GpMetafile* metafile = nullptr;
  const Status recorded = GdipRecordMetafile(dc, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi,
                                             reinterpret_cast<const WCHAR16*>(kDescription),
                                             &metafile);
  ReleaseDC(nullptr, dc);
  if (metafile == nullptr) return true;  // nothing to draw on; records draw nothing
  picture = new (std::nothrow) platform::graphics::Metafile(metafile, recorded);
  if (picture == nullptr) {
    GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
    return true;
  }

  GpGraphics* context = nullptr;
  const Status opened = GdipGetImageGraphicsContext(picture->native(), &context);
  picture->check(opened);
  if (context == nullptr) return true;
  graphics = new (std::nothrow) platform::graphics::Graphics(context);
  if (graphics == nullptr) {
    GdipDeleteGraphics(context);
    return true;
  }
  graphics->check(GdipSetInterpolationMode(context, InterpolationModeHighQualityBicubic));
  graphics->check(GdipSetSmoothingMode(context, SmoothingModeAntiAlias));
  graphics->check(GdipSetTextRenderingHint(context, TextRenderingHintAntiAlias));

  // The file's y axis points up from the bottom edge: (x, y) lands at (x, h - y).
  GpMatrix* flip = nullptr;
  graphics->check(GdipCreateMatrix2(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<REAL>(height), &flip));
  graphics->check(GdipSetWorldTransform(context, flip));
  if (flip != nullptr) GdipDeleteMatrix(flip);
  return true;
}

bool WPG1::getInfo(WPGInfo* info) {
  for (;;) {
    const std::uint8_t type = stream->readByte();
    const std::uint32_t length = readRecordLength();
    if (stream->eof()) return false;
    std::uint32_t end = 0;
    if (!recordEnd(length, end)) return false;
    switch (type) {
      case kStartWPG: {
        std::uint8_t data[6];
        if (stream->read(data, sizeof data, 1) != 1) return false;
        const std::uint16_t w = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
        const std::uint16_t h = static_cast<std::uint16_t>(data[4] | (data[5] << 8));
        info->widthInches = w * kUnitsToInches;
        info->heightInches = h * kUnitsToInches;
        const ScreenResolution dpi = screenResolution();
        info->widthPixels = static_cast<std::int32_t>(info->widthInches * dpi.x);
        info->heightPixels = static_cast<std::int32_t>(info->heightInches * dpi.y);
        break;
      }
      case kEndWPG:
        return true;
      case kVersion:
        if (stream->readWord() == 0x0201) {
          info->majorVersion = 1;
          info->minorVersion = 1;
        }
        break;
      default:
        break;
    }
    if (stream->eof()) return false;
    if (!stream->seek(static_cast<std::int32_t>(end), VStream::kFromStart)) return false;
  }
}

}  // namespace glib
