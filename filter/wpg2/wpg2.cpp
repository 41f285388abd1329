// The version-2 loader: record framing, the two-pass record loop with its
// progress reports, the dispatch of record types, the start record and the
// information request.
#include "filter/wpg2/wpg2.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "filter/gen/progress.h"
#include "filter/draw/wpg2_bitmap.h"
#include "filter/stream/vstream.h"
#include "platform/system/windows.h"

namespace glib {

namespace {

// Every array and string of the interpreter starts with room for 64 and grows by 32.
constexpr std::uint32_t kInitialSize = 64;
constexpr std::uint32_t kGrowStep = 32;

// Pictures whose start record gives no units per inch are taken at the
// drawing unit both versions share.
constexpr double kDefaultUnitsPerInch = 1200.0;

constexpr char kDescription[] = "Created by Orvane Pixwright";
constexpr char kLoadingMessage[] = "loading...";

// The metafile description as 16-bit characters, terminated.
const WCHAR16* description() {
  static const auto text = [] {
    struct Text {
      WCHAR16 chars[sizeof kDescription];
    } t{};
    for (std::size_t i = 0; i < sizeof kDescription; ++i)
      t.chars[i] = static_cast<unsigned char>(kDescription[i]);
    return t;
  }();
  return text.chars;
}

// Inches at a screen resolution, truncated; a host may set any resolution,
// so sizes beyond the field's range are held at its largest value.
std::int32_t screenPixels(double inches, int dpi) {
  const double pixels = inches * dpi;
  if (!(pixels >= 0)) return 0;
  if (pixels >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(pixels);
}

}  // namespace

WPG2::WPG2(VStream* source, ProgressCallback callback, std::uintptr_t user,
           HostContext* hostContext)
    : WPGLoader(source, callback, user),
      groups(kInitialSize, kGrowStep),
      objects(kInitialSize, kGrowStep),
      host(hostContext) {
  GpPath* path = nullptr;
  const Status status = GdipCreatePath(FillModeAlternate, &path);
  compoundPath.reset(path);
  compoundPath.check(status);
  std::memcpy(palette, kWpg2DefaultPalette, sizeof palette);
}

WPG2::~WPG2() = default;

std::uint32_t WPG2::readVarValue() {
  const std::uint8_t b = stream->readByte();
  if (b != 0xFF) return b;
  const std::uint16_t w = stream->readWord();
  if (w < 0x8000) return w;
  const std::uint16_t low = stream->readWord();
  return (static_cast<std::uint32_t>(w & 0x7FFF) << 16) | low;
}

bool WPG2::readHeader() {
  header.recordClass = stream->readByte();
  header.recordType = stream->readByte();
  header.extension = readVarValue();
  header.dataLength = readVarValue();
  return !stream->eof();
}

std::int32_t WPG2::readCoordinate() {
  if (precision == 1) stream->readWord();  // the fraction is not used
  return static_cast<std::int16_t>(stream->readWord());
}

std::uint32_t WPG2::readUnsignedCoordinate() {
  if (precision == 1) stream->readWord();
  return stream->readWord();
}

void WPG2::skipMembers() {
  // Members follow their owner in the file, each possibly with members of its
  // own, so skipping them depth first is one run over a count of pending
  // records: no recursion, however deep a file nests them.
  if (!stream->seek(static_cast<std::int32_t>(header.dataLength), VStream::kFromCurrent)) return;
  std::uint64_t pending = header.extension;
  while (pending != 0) {
    --pending;
    RecordHeader member;
    member.recordClass = stream->readByte();
    member.recordType = stream->readByte();
    member.extension = readVarValue();
    member.dataLength = readVarValue();
    if (stream->eof()) return;
    if (!stream->seek(static_cast<std::int32_t>(member.dataLength), VStream::kFromCurrent)) return;
    pending += member.extension;
  }
}

bool WPG2::load() {
  const std::uint32_t firstRecord = stream->tell();

  std::uint32_t total = 0;
  for (;;) {
    if (!readHeader()) return false;
    if (header.recordType == kEnd) break;
    skipMembers();
    ++total;
  }

  // About a hundred reports at most, and none for small pictures.
  const std::uint32_t step = progress != nullptr ? total / 100 : 0;
  if (step != 0) reportProgress(progress, userValue, total, -1, kLoadingMessage);

  stream->seek(static_cast<std::int32_t>(firstRecord), VStream::kFromStart);
  header.recordType = kStart;
  bool cancelled = false;
  for (std::uint32_t i = 1;; ++i) {
    if (step != 0 && i % step == 0 &&
        !reportProgress(progress, userValue, total, static_cast<std::int32_t>(i),
                        kLoadingMessage)) {
      cancelled = true;
      break;
    }
    if (!readHeader()) return false;
    if (!dispatch()) return false;
    if (header.recordType == kEnd) break;
  }

  if (step != 0) reportProgress(progress, userValue, total, -2, kLoadingMessage);
  return !cancelled;
}

bool WPG2::dispatch() {
  const std::uint64_t dataEnd = std::uint64_t{stream->tell()} + header.dataLength;
  recordDataEnd = dataEnd;

  switch (header.recordType) {
    case kEnd:
      return true;
    case kStart:
      if (!startRecord()) return false;
      break;
    default:
      // Drawing and object records need a picture to draw on; before the
      // first start record only attribute records take effect.
      if (header.recordClass != kDrawingClass) break;
      switch (header.recordType) {
        case kPalette: handlePalette(false); break;
        case kWidePalette: handlePalette(true); break;
        case kPenColor: handlePenColor(false); break;
        case kWidePenColor: handlePenColor(true); break;
        case kPenBackColor:
        case kWidePenBackColor: break;  // no effect on the picture
        case kPenStyle: handlePenStyle(); break;
        case kPenPattern: handlePenPattern(); break;
        case kPenSize: handlePenSize(); break;
        case kWidePenSize: handleWidePenSize(); break;
        case kLineCap: handleLineCap(); break;
        case kLineJoin: handleLineJoin(); break;
        case kBrushGradient:
        case kWideBrushGradient: handleBrushGradient(); break;
        case kBrushColor: handleBrushColor(false); break;
        case kWideBrushColor: handleBrushColor(true); break;
        case kBrushBackColor: handleBrushBackColor(false); break;
        case kWideBrushBackColor: handleBrushBackColor(true); break;
        case kBrushPattern: handleBrushPattern(); break;
        default:
          if (graphics == nullptr) break;
          switch (header.recordType) {
            case kBitmapData: {
              const wpg2::BitmapBox box{bitmapBox.left, bitmapBox.top, bitmapBox.right,
                                        bitmapBox.bottom};
              wpg2::drawBitmap(bitmapCanvas(), hasBitmapBox ? &box : nullptr);
              break;
            }
            case kTextData:
              handleTextData(dataEnd > UINT32_MAX ? UINT32_MAX
                                                  : static_cast<std::uint32_t>(dataEnd));
              break;
            case kObjectImage: handleObjectImage(); break;
            case kPolyline: handlePolyline(false); break;
            case kPolyspline: handlePolyline(true); break;
            case kPolycurve: handlePolycurve(); break;
            case kRectangle: handleRectangle(); break;
            case kArc: handleArc(); break;
            case kCompoundPolygon: handleCompoundPolygon(); break;
            case kBitmap: handleBitmap(); break;
            case kTextLine: handleTextLine(); break;
            case kTextBlock: handleTextBlock(); break;
            case kGroup: handleGroup(); break;
            case kObjectCapsule: handleObjectCapsule(); break;
            default: break;  // skipped by the seek below
          }
      }
  }

  // Whatever the handler consumed, the next record starts at this one's data
  // end. An end beyond what a seek can reach fails like any other bad seek.
  if (dataEnd <= INT32_MAX) stream->seek(static_cast<std::int32_t>(dataEnd), VStream::kFromStart);
  compoundCountdown();
  groupCountdown();
  return true;
}

bool WPG2::startRecord() {
  stream->readWord();  // units per inch: used by getInfo only
  stream->readWord();
  precision = stream->readByte();
  const std::int32_t x1 = readCoordinate();
  readCoordinate();
  readCoordinate();
  const std::int32_t y2 = readCoordinate();
  if (stream->eof()) return false;

  // A second start record starts a new picture; the earlier one is dropped.
  delete graphics;
  graphics = nullptr;
  delete picture;
  picture = nullptr;

  HDC screen = GetDC(nullptr);
  GpMetafile* metafile = nullptr;
  const Status recorded = GdipRecordMetafile(screen, EmfTypeEmfPlusDual, nullptr,
                                             MetafileFrameUnitGdi, description(), &metafile);
  ReleaseDC(nullptr, screen);
  if (metafile == nullptr) return true;  // nothing to draw on; the load reports it
  picture = new (std::nothrow) platform::graphics::Metafile(metafile, recorded);
  if (picture == nullptr) {
    GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
    return true;
  }

  GpGraphics* context = nullptr;
  const Status created = GdipGetImageGraphicsContext(picture->native(), &context);
  if (context == nullptr) {
    picture->check(created);
    return true;
  }
  graphics = new platform::graphics::Graphics(context, created);
  graphics->check(GdipSetInterpolationMode(context, InterpolationModeHighQualityBicubic));
  graphics->check(GdipSetSmoothingMode(context, SmoothingModeAntiAlias));
  graphics->check(GdipSetTextRenderingHint(context, TextRenderingHintAntiAlias));

  // Turn the file's upward y axis over: (x1, y2) becomes the top-left corner.
  GpMatrix* flip = nullptr;
  graphics->check(GdipCreateMatrix2(1, 0, 0, -1, static_cast<REAL>(-x1), static_cast<REAL>(y2),
                                    &flip));
  if (flip != nullptr) {
    graphics->check(GdipSetWorldTransform(context, flip));
    GdipDeleteMatrix(flip);
  }
  return true;
}

bool WPG2::getInfo(WPGInfo* info) {
  if (!readHeader() || header.recordType != kStart) return false;
  const std::uint16_t unitsX = stream->readWord();
  const std::uint16_t unitsY = stream->readWord();
  precision = stream->readByte();
  const std::int32_t x1 = readCoordinate();
  const std::int32_t y1 = readCoordinate();
  const std::int32_t x2 = readCoordinate();
  const std::int32_t y2 = readCoordinate();
  if (stream->eof()) return false;

  // The size is the start record's extent at its units per inch.
  const double perInchX = unitsX != 0 ? unitsX : kDefaultUnitsPerInch;
  const double perInchY = unitsY != 0 ? unitsY : kDefaultUnitsPerInch;
  info->widthInches = std::fabs(static_cast<double>(x2) - x1) / perInchX;
  info->heightInches = std::fabs(static_cast<double>(y2) - y1) / perInchY;

  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  info->widthPixels = screenPixels(info->widthInches, dpiX);
  info->heightPixels = screenPixels(info->heightInches, dpiY);
  return true;
}

WPG2::SavedAttributes WPG2::currentAttributes() const {
  return {penWidth,   dashStyle,   penColor,       gradientKind, gradientAngle,
          brushPattern, brushColor, brushColor2, brushBackColor};
}

void WPG2::setAttributes(const SavedAttributes& a) {
  penWidth = a.penWidth;
  dashStyle = a.dashStyle;
  penColor = a.penColor;
  gradientKind = a.gradientKind;
  gradientAngle = a.gradientAngle;
  brushPattern = a.brushPattern;
  brushColor = a.brushColor;
  brushColor2 = a.brushColor2;
  brushBackColor = a.brushBackColor;
}

}  // namespace glib
