// SPDX-License-Identifier: MIT
// The interpreter of version-1 WPG pictures: a flat run of records (type
// byte, length, data) from StartWPG to EndWPG, replayed as drawing calls into
// a recorded picture.
//
// The loop, framing, StartWPG and getInfo live in wpg1.cpp; the palette in
// palette.cpp; attribute records, pens and brushes in attributes.cpp;
// figures, compound polygons and the matrix in figures.cpp; text in text.cpp;
// the two bitmap records in bitmap_records.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "filter/boundary/host_records.h"
#include "filter/interpreter/fixed_transform.h"
#include "filter/interpreter/painting.h"
#include "filter/interpreter/wpg_loader.h"
#include "filter/stream/little_endian.h"
#include "platform/graphics/api/flat.h"
#include "platform/graphics/objects.h"

class VStream;

namespace glib {

// How figures are painted; two instances live in WPG1: the attributes in
// force and those of an open compound polygon.
struct DrawingAttributes {
  ARGB lineColor = 0xFF000000;
  std::uint32_t lineWidth = 1;      // WPG units
  std::uint8_t lineStyle = 0;       // 0: no visible line
  ARGB fillColor = 0xFF000000;      // solid, hatch foreground, gradient end or centre
  ARGB gradientColor = 0xFF000000;  // linear gradient start, path gradient surround
  ARGB hatchBackColor = 0xFFFFFFFF;
  std::uint8_t fillStyle = 1;      // 1: plain fill
  std::uint32_t gradientKind = 0;  // 0 solid, 1 linear gradient, 2+ path gradient
};

// The 22 data bytes of a GraphicsTextAttributes record, with the fields used.
struct Wpg1TextAttributes {
  static constexpr std::uint32_t kSize = 22;
  std::uint8_t bytes[kSize] = {};

  std::uint16_t characterHeight() const { return stream_bytes::le16(bytes + 2); }
  std::uint16_t fontId() const { return stream_bytes::le16(bytes + 14); }
  std::uint8_t horizontalAlign() const { return bytes[17]; }
  std::uint8_t verticalAlign() const { return bytes[18]; }
  std::uint8_t colorIndex() const { return bytes[19]; }

  // Before any attribute record arrives: a 12-point cell (200 units), font
  // identifier 0, near alignment both ways, colour index 0.
  static Wpg1TextAttributes defaults();
};

// What word-processor codes in a text set in place of the text attributes.
struct Wpg1TextLook {
  REAL em = 0;     // picture units; 0: the attributes' character height
  REAL scale = 1;  // the relative size, on either
  INT style = FontStyleRegular;
  bool hasColour = false;
  ARGB colour = 0xFF000000;
};

class WPG1 : public WPGLoader {
 public:
  enum RecordType : std::uint8_t {
    kFillAttributes = 1,
    kLineAttributes = 2,
    kMarkerAttributes = 3,
    kLine = 5,
    kPolyline = 6,
    kRectangle = 7,
    kPolygon = 8,
    kEllipse = 9,
    kBitmap = 11,
    kGraphicsText = 12,
    kGraphicsTextAttributes = 13,
    kGraphicsTextType2 = 24,
    kColorMap = 14,
    kStartWPG = 15,
    kEndWPG = 16,
    kPostscriptData = 17,
    kOutputAttributes = 18,
    kCurvedPolyline = 19,
    kBitmapType2 = 20,
    kPostscriptDataType2 = 27,
    kCurvedPolygon = 31,
    kRoundedRectangle = 32,
    kCompoundPolygon = 35,
    kRenditionAttributes = 36,
    kTransformationMatrix = 46,
    kVersion = 51,
  };

  WPG1(VStream* source, ProgressCallback progressFunction, std::uintptr_t user);
  ~WPG1() override;

  bool getInfo(WPGInfo* info) override;

 private:
  // ---- framing and records (wpg1.cpp)
  // The records up to and including EndWPG.
  bool countRecords(std::uint32_t& count) override;
  void startRecords() override;
  bool nextRecord(bool& end) override;
  // Where the record of this length ends; false when no seek can reach it.
  bool recordEnd(std::uint32_t length, std::uint32_t& end);
  // Handles one record whose header has just been read; false fails the load.
  bool dispatch(std::uint8_t type);
  bool handleStartWPG();

  // ---- palette and attributes (palette.cpp, attributes.cpp)
  void handleFillAttributes();
  void handleLineAttributes();
  void handleMarkerAttributes();
  void handleColorMap();
  void handleOutputAttributes();
  void handleRenditionAttributes();
  // The attributes an attribute record changes: those of an open compound
  // polygon the first time after it, else the ones in force.
  DrawingAttributes& attributesFor(bool& pending);
  void clearPending() { linePending = fillPending = renditionPending = false; }
  static std::unique_ptr<platform::graphics::Pen> makePen(std::uint8_t style, std::uint32_t width,
                                                          ARGB color);
  static std::unique_ptr<platform::graphics::Pen> makePen(const DrawingAttributes& a) {
    return makePen(a.lineStyle, a.lineWidth, a.lineColor);
  }
  // path is the one about to be filled, or null (then a plain fill is solid).
  static std::unique_ptr<platform::graphics::Brush> makeBrush(const DrawingAttributes& a,
                                                              GpPath* path);

  // ---- figures (figures.cpp)
  // count signed points, the first nudged off an equal second one.
  std::vector<GpPointF> readPoints(std::uint16_t count);
  // The points a list of count points starting here may read
  // (WPGLoader::pointsToRead).
  std::uint16_t pointsToRead(std::uint16_t count);
  // Closes the figure just added to compoundPath, keeping the add's status.
  void collected(Status status);
  void handleLine();
  void handlePointList(std::uint8_t type);
  void handleRectangle();
  void handleEllipse();
  void handleRoundedRectangle() { clearPending(); }
  void handleCompoundPolygon();
  void handleTransformationMatrix();
  void finishCompound();
  // Fills and outlines path with the attributes in force (nothing before a
  // start record).
  void fillAndOutline(GpPath* path);

  // ---- text (text.cpp)
  void handleGraphicsTextAttributes();
  void handleGraphicsText();
  void handleGraphicsTextType2();
  // Draws characters at a point of the file in the text attributes' font and
  // colour (or look's), aligned to it, upright or turned counter-clockwise by
  // degrees.
  void drawText(const std::vector<WCHAR16>& characters, GpPointF at, StringAlignment across,
                StringAlignment upDown, double degrees, const Wpg1TextLook& look = {});
  // em 0 sizes the font by the attributes' character height; scale
  // multiplies either.
  static std::unique_ptr<platform::graphics::Font> makeFont(const Wpg1TextAttributes& text,
                                                            REAL em = 0, REAL scale = 1,
                                                            INT style = FontStyleRegular);

  // ---- bitmaps (bitmap_records.cpp)
  bool handleBitmap();
  bool handleBitmapType2();

  // Fields, in the interpreter's order.
  DrawingAttributes savedAttributes;
  DrawingAttributes attributes;
  FigurePath compoundPath;
  bool linePending = false;
  bool fillPending = false;
  bool renditionPending = false;

  // State of one run of load; reset at its start.
  bool collecting = false;
  std::uint32_t compoundEnd = 0;
  std::uint32_t recordDataEnd = 0;  // stream offset where the dispatched record ends
  FixedTransform transform;         // places ellipses and type-2 text boxes
  Wpg1TextAttributes textAttributes = Wpg1TextAttributes::defaults();
};

// The palette version-1 pictures start with (palette.cpp).
extern const std::array<ARGB, 256> kWpg1DefaultPalette;

}  // namespace glib
