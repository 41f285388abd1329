// SPDX-License-Identifier: MIT
// The version-1 loader: record framing, counting and reading the records
// for the loop (WPGLoader::load), the start record, and getInfo.
#include "filter/wpg1/wpg1.h"

#include "filter/interpreter/record_framing.h"
#include "filter/interpreter/units.h"
#include "filter/stream/little_endian.h"
#include "filter/stream/vstream.h"

namespace glib {

namespace {

using stream_bytes::le16;

}  // namespace

Wpg1TextAttributes Wpg1TextAttributes::defaults() {
  Wpg1TextAttributes t;
  // 200 units of 1/1200 inch: a 12-point character cell.
  t.bytes[2] = 200;
  return t;
}

WPG1::WPG1(VStream* source, ProgressCallback progressFunction, std::uintptr_t user)
    : WPGLoader(source, progressFunction, user) {}

WPG1::~WPG1() = default;

bool WPG1::recordEnd(std::uint32_t length, std::uint32_t& end) {
  const std::uint64_t e = std::uint64_t{stream->tell()} + length;
  if (e > kMaxSeekTarget) return false;
  end = static_cast<std::uint32_t>(e);
  return true;
}

bool WPG1::countRecords(std::uint32_t& count) {
  count = 0;
  std::uint8_t type = stream->readByte();
  std::uint32_t length = readVarValue(*stream);
  if (stream->eof()) return false;
  for (;;) {
    ++count;
    if (type == kEndWPG) return true;
    if (!stream->seek(static_cast<std::int32_t>(length), VStream::kFromCurrent)) return false;
    type = stream->readByte();
    length = readVarValue(*stream);
    if (stream->eof()) return false;
  }
}

void WPG1::startRecords() {
  for (std::size_t i = 0; i < kWpg1DefaultPalette.size(); ++i) palette[i] = kWpg1DefaultPalette[i];
  transform = FixedTransform{};
  textAttributes = Wpg1TextAttributes::defaults();
  compoundEnd = 0;
  collecting = false;
}

bool WPG1::nextRecord(bool& end) {
  const std::uint8_t type = stream->readByte();
  const std::uint32_t length = readVarValue(*stream);
  if (stream->eof()) return false;
  std::uint32_t dataEnd = 0;
  if (!recordEnd(length, dataEnd)) return false;
  recordDataEnd = dataEnd;
  if (!dispatch(type)) return false;
  if (stream->eof()) return false;
  if (!stream->seek(static_cast<std::int32_t>(dataEnd), VStream::kFromStart)) return false;
  if (collecting && stream->tell() >= compoundEnd) finishCompound();
  end = type == kEndWPG;
  return true;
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
    case kGraphicsTextType2: handleGraphicsTextType2(); break;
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
  // A second start record begins the picture again; what was recorded
  // before it is dropped with its objects. The file's y axis points up from
  // the bottom edge: (x, y) lands at (x, h - y).
  beginPicture(0, static_cast<REAL>(le16(data + 4)));
  return true;
}

bool WPG1::getInfo(WPGInfo* info) {
  for (;;) {
    const std::uint8_t type = stream->readByte();
    const std::uint32_t length = readVarValue(*stream);
    if (stream->eof()) return false;
    std::uint32_t end = 0;
    if (!recordEnd(length, end)) return false;
    switch (type) {
      case kStartWPG: {
        std::uint8_t data[6];
        if (stream->read(data, sizeof data, 1) != 1) return false;
        info->widthInches = le16(data + 2) * kInchesPerUnit;
        info->heightInches = le16(data + 4) * kInchesPerUnit;
        const ScreenResolution dpi = screenResolution();
        info->widthPixels = screenPixels(info->widthInches, dpi.x);
        info->heightPixels = screenPixels(info->heightInches, dpi.y);
        break;
      }
      case kEndWPG: return true;
      case kVersion:
        if (stream->readWord() == 0x0201) {
          info->majorVersion = 1;
          info->minorVersion = 1;
        }
        break;
      default: break;
    }
    if (stream->eof()) return false;
    if (!stream->seek(static_cast<std::int32_t>(end), VStream::kFromStart)) return false;
  }
}

}  // namespace glib
