// SPDX-License-Identifier: MIT
// The version-2 loader: record framing, counting and reading the records
// for the loop (WPGLoader::load), the dispatch of record types, the start
// record and the information request.
#include "filter/wpg2/wpg2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "filter/draw/wpg2_bitmap.h"
#include "filter/interpreter/record_framing.h"
#include "filter/interpreter/units.h"
#include "filter/stream/vstream.h"

namespace glib {

namespace {

// Every array and string of the interpreter starts with room for 64 and grows by 32.
constexpr std::uint32_t kInitialSize = 64;
constexpr std::uint32_t kGrowStep = 32;

}  // namespace

WPG2::WPG2(VStream* source, ProgressCallback callback, std::uintptr_t user,
           HostContext* hostContext)
    : WPGLoader(source, callback, user),
      groups(kInitialSize, kGrowStep),
      objects(kInitialSize, kGrowStep),
      host(hostContext) {
  std::memcpy(palette, kWpg2DefaultPalette, sizeof palette);
}

WPG2::~WPG2() = default;

bool WPG2::readHeader(RecordHeader& h) {
  h.recordClass = stream->readByte();
  h.recordType = stream->readByte();
  h.extension = readVarValue(*stream);
  h.dataLength = readVarValue(*stream);
  return !stream->eof();
}

std::int32_t WPG2::readCoordinate(VStream& stream, std::uint32_t precision) {
  if (precision == 1) stream.readWord();  // the fraction is not used
  return static_cast<std::int16_t>(stream.readWord());
}

std::uint32_t WPG2::readUnsignedCoordinate(VStream& stream, std::uint32_t precision) {
  if (precision == 1) stream.readWord();
  return stream.readWord();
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
    if (!readHeader(member)) return;
    if (!stream->seek(static_cast<std::int32_t>(member.dataLength), VStream::kFromCurrent)) return;
    pending += member.extension;
  }
}

bool WPG2::countRecords(std::uint32_t& count) {
  count = 0;
  for (;;) {
    if (!readHeader()) return false;
    if (header.recordType == kEnd) return true;
    skipMembers();
    ++count;
  }
}

void WPG2::startRecords() { header.recordType = kStart; }

bool WPG2::nextRecord(bool& end) {
  if (!readHeader() || !dispatch()) return false;
  end = header.recordType == kEnd;
  return true;
}

bool WPG2::dispatch() {
  const std::uint64_t dataEnd = std::uint64_t{stream->tell()} + header.dataLength;
  recordDataEnd = dataEnd;

  switch (header.recordType) {
    case kEnd: recordPageBackground(); return true;
    case kStart:
      if (!startRecord()) return false;
      break;
    default:
      if (header.recordClass == kPageClass) {
        handlePageRecord();
        break;
      }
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
          if (graphics() == nullptr) break;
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
  const std::int32_t y1 = readCoordinate();
  const std::int32_t x2 = readCoordinate();
  const std::int32_t y2 = readCoordinate();
  if (stream->eof()) return false;
  extentShorterSide =
      std::min(std::llabs(std::int64_t{x2} - x1), std::llabs(std::int64_t{y2} - y1));
  pageX1 = x1, pageY1 = y1, pageX2 = x2, pageY2 = y2;
  pageAttributes = Attributes{};
  hasPageBrush = false;

  // A second start record starts a new picture; the earlier one is dropped.
  // The file's upward y axis is turned over: (x1, y2) becomes the top-left
  // corner.
  beginPicture(static_cast<REAL>(-x1), static_cast<REAL>(y2));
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
  // Without units per inch a picture is taken at the drawing unit both
  // versions share.
  const double perInchX = unitsX != 0 ? unitsX : kUnitsPerInch;
  const double perInchY = unitsY != 0 ? unitsY : kUnitsPerInch;
  info->widthInches = std::fabs(static_cast<double>(x2) - x1) / perInchX;
  info->heightInches = std::fabs(static_cast<double>(y2) - y1) / perInchY;

  const ScreenResolution dpi = screenResolution();
  info->widthPixels = screenPixels(info->widthInches, dpi.x);
  info->heightPixels = screenPixels(info->heightInches, dpi.y);
  return true;
}

}  // namespace glib
