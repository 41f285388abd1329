// SPDX-License-Identifier: MIT
// The interpreter of version-2 WPG pictures: reads records (class, type,
// member count, length, data), keeps pen, brush and object state across
// them, and draws every figure into the recorded picture.
//
// The loader, colours, pens, brushes, object attributes and figures live in
// wpg2.cpp, colors.cpp, pens.cpp, brushes.cpp, attributes.cpp and figures.cpp;
// compound polygons, groups, embedded pictures and text in compound.cpp,
// groups.cpp, embedded.cpp and text.cpp; the page (its background) in page.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "filter/boundary/host_records.h"
#include "filter/gen/array.h"
#include "filter/gen/string.h"
#include "filter/interpreter/fixed_transform.h"
#include "filter/interpreter/painting.h"
#include "filter/interpreter/wpg_loader.h"
#include "platform/graphics/api/flat.h"
#include "platform/graphics/objects.h"

class VStream;

namespace glib {

// An object's placement.
using ObjectTransform = FixedTransform;

// One descriptor of an object capsule; byte 0 is the embedded picture's
// format code, the other seven are carried along uninterpreted.
struct ObjectDesc {
  std::uint8_t bytes[8] = {};
  std::uint8_t formatCode() const { return bytes[0]; }
};

class WPG2 : public WPGLoader {
 public:
  // Record types the dispatcher knows.
  enum RecordType : std::uint8_t {
    kStart = 1,
    kEnd = 2,
    kPalette = 12,
    kWidePalette = 13,
    kBitmapData = 14,
    kTextData = 15,
    kObjectImage = 18,
    kPolyline = 21,
    kPolyspline = 22,
    kPolycurve = 23,
    kRectangle = 24,
    kArc = 25,
    kCompoundPolygon = 26,
    kBitmap = 27,
    kTextLine = 28,
    kTextBlock = 29,
    kGroup = 32,
    kObjectCapsule = 33,
    kPenColor = 37,
    kWidePenColor = 38,
    kPenBackColor = 39,
    kWidePenBackColor = 40,
    kPenStyle = 41,
    kPenPattern = 42,
    kPenSize = 43,
    kWidePenSize = 44,
    kLineCap = 45,
    kLineJoin = 46,
    kBrushGradient = 47,
    kWideBrushGradient = 48,
    kBrushColor = 49,
    kWideBrushColor = 50,
    kBrushBackColor = 51,
    kWideBrushBackColor = 52,
    kBrushPattern = 53,
  };
  // Drawing records carry class 4. The brush records of class 3 (the
  // page's) set the page's colour; other classes are skipped.
  static constexpr std::uint8_t kDrawingClass = 4;
  static constexpr std::uint8_t kPageClass = 3;

  // Object flags, the first word of every object attribute block.
  static constexpr std::uint16_t kFlagReserved = 0x0001;  // four unused words follow
  static constexpr std::uint16_t kFlagTranslation = 0x0002;
  static constexpr std::uint16_t kFlagSkew = 0x0004;
  static constexpr std::uint16_t kFlagScale = 0x0008;
  static constexpr std::uint16_t kFlagRotation = 0x0010;  // with it scale and skew
  static constexpr std::uint16_t kFlagIdentifier = 0x0020;
  static constexpr std::uint16_t kFlagExtraWord = 0x0080;
  static constexpr std::uint16_t kFlagClockwise = 0x0800;  // arcs: reverse direction
  static constexpr std::uint16_t kFlagFill = 0x2000;
  static constexpr std::uint16_t kFlagClosed = 0x4000;
  static constexpr std::uint16_t kFlagFrame = 0x8000;

  // Entry of the group stack.
  struct GroupItem {
    ObjectTransform transform;
    std::uint32_t remaining = 0;  // records still to come, the group record included
    std::uint16_t flags = 0;
  };

  // The pen and brush figures are painted with: those in force, and those
  // an open compound polygon keeps to paint with.
  struct Attributes {
    std::uint32_t penWidth = 1;
    std::uint32_t dashStyle = DashStyleSolid;
    const REAL* dashPattern = nullptr;  // points into constant tables, never freed
    std::uint32_t dashCount = 0;
    ARGB penColor = 0xFF000000;
    std::uint32_t startCap = LineCapFlat;
    std::uint32_t endCap = LineCapFlat;
    std::uint32_t lineJoin = LineJoinBevel;
    std::uint32_t gradientKind = 0;  // 0 solid, 1 linear gradient, other path gradient
    // Degrees counter-clockwise by which a linear gradient turns from
    // vertical (brushColor at the top); from the brush gradient record.
    double gradientAngle = 0;
    std::uint32_t brushPattern = 0;  // hatch pattern index, 0 none
    ARGB brushColor = 0xFF000000;
    ARGB brushColor2 = 0xFF000000;
    ARGB brushBackColor = 0xFFFFFFFF;
  };

  // host may be null (information requests pass none).
  WPG2(VStream* stream, ProgressCallback progress, std::uintptr_t userValue, HostContext* host);
  ~WPG2() override;

  bool getInfo(WPGInfo* info) override;

  // A signed 16-bit coordinate, or at precision 1 (32-bit coordinates) the
  // high half of four bytes, the whole part.
  static std::int32_t readCoordinate(VStream& stream, std::uint32_t precision);
  // An unsigned 16-bit value under the same precision rule (arc radii and
  // angles' points).
  static std::uint32_t readUnsignedCoordinate(VStream& stream, std::uint32_t precision);
  static void transformPoint(float& x, float& y, const ObjectTransform& t) {
    const GpPointF placed = t.apply(x, y);
    x = placed.X;
    y = placed.Y;
  }

  // The pen and brush attributes in force.
  const Attributes& currentAttributes() const { return attributes; }
  // The groups still open, outermost first.
  const gen::array<GroupItem>& openGroups() const { return groups; }
  // How many capsule descriptors wait for their object image.
  std::uint32_t queuedObjects() const { return objects.count; }

 private:
  struct RecordHeader {
    std::uint8_t recordClass = 0;
    std::uint8_t recordType = 0;
    std::uint32_t extension = 0;  // member records that follow and belong to this one
    std::uint32_t dataLength = 0;
  };

  struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
  };

  // Adds one figure to a path; paintPath calls it with the path to fill.
  using Figure = std::function<Status(GpPath* path)>;

  // ---- framing and records (wpg2.cpp)
  // The records before End, members counted with their owner.
  bool countRecords(std::uint32_t& count) override;
  void startRecords() override;
  bool nextRecord(bool& end) override;
  // Reads a record's class, type, extension and data length into h (the
  // dispatched record's header, or a member's being skipped); false at the
  // end of the stream.
  bool readHeader(RecordHeader& h);
  bool readHeader() { return readHeader(header); }
  // Coordinates at the picture's precision.
  std::int32_t readCoordinate() { return readCoordinate(*stream, precision); }
  std::uint32_t readUnsignedCoordinate() { return readUnsignedCoordinate(*stream, precision); }
  // Skips the data of the record in header and every member record it announces.
  void skipMembers();
  // Handles the record whose header has just been read; false fails the load.
  bool dispatch();
  // Start record: precision, the picture, its graphics context and the world transform.
  bool startRecord();
  // A page-class record: the brush records set the page's brush.
  void handlePageRecord();
  // Gives the picture its page, filled with the page's brush, when a page
  // brush record came (at the end record of a file's own picture).
  void recordPageBackground();

  // ---- colours, pens and brushes (colors.cpp, pens.cpp, brushes.cpp)
  ARGB readColor();      // red, green, blue, transparency bytes
  ARGB readWideColor();  // four 16-bit words, of which the high bytes count
  void handlePalette(bool wideChannels);
  void handlePenColor(bool wideChannels);
  void handleBrushBackColor(bool wideChannels);
  void handlePenStyle();
  void handlePenPattern();
  void handlePenSize();
  void handleWidePenSize();
  void handleLineCap();
  void handleLineJoin();
  void handleBrushGradient();
  void handleBrushColor(bool wideChannels);
  void handleBrushPattern();
  // Built from the current attributes for one drawing call.
  std::unique_ptr<platform::graphics::Pen> makePen();
  // path is the one about to be filled (may be null); null when no brush can
  // be built (a gradient without a path).
  std::unique_ptr<platform::graphics::Brush> makeBrush(GpPath* path);

  // ---- object attributes and figures (attributes.cpp, figures.cpp)
  // Reads the attribute block, leaves the object's transform in transform, returns its flags.
  std::uint16_t readObjectAttributes();
  GpPointF readPoint();
  // The points a list of count points starting here may read
  // (WPGLoader::pointsToRead).
  std::uint32_t pointsToRead(std::uint32_t count);
  // Adds the figure to the open compound polygon, or fills and outlines it on its own.
  void paintPath(std::uint16_t flags, const Figure& figure);
  // Fills path when flags ask for it, then frames it, with the current
  // attributes.
  void paint(std::uint16_t flags, GpPath* path);
  void handlePolyline(bool spline);
  void handlePolycurve();
  void handleRectangle();
  void handleArc();

  // ---- compound polygons, groups, embedded objects (compound.cpp, groups.cpp, embedded.cpp)
  void handleCompoundPolygon();
  void compoundCountdown();
  void handleGroup();
  void groupCountdown();
  void handleObjectCapsule();
  void handleObjectImage();
  void handleBitmap();
  // Draws the whole image into the box of the last capsule.
  void drawIntoCapsule(GpImage* image);
  // Loads size bytes of version-2 records (optionally behind their own
  // prefix) as a picture of its own and draws it into the capsule's box.
  void drawEmbeddedWpg2(const std::uint8_t* data, std::uint32_t size);

  // ---- text (text.cpp)
  void handleTextLine();
  void handleTextBlock();
  void handleTextData(std::uint32_t dataEnd);

  // Fields, in the interpreter's order.
  gen::array<GroupItem> groups;
  gen::array<ObjectDesc> objects;
  std::uint16_t compoundFlags = 0;
  ObjectTransform compoundTransform;
  FigurePath compoundPath;
  Attributes attributes;
  Attributes compoundAttributes;  // in force when the open compound began
  // The page's brush, from the page-class brush records; hasPageBrush once
  // a brush colour record set it.
  Attributes pageAttributes;
  bool hasPageBrush = false;
  // The start record's viewport, the page, in file units.
  std::int32_t pageX1 = 0, pageY1 = 0, pageX2 = 0, pageY2 = 0;
  RecordHeader header;
  std::uint64_t recordDataEnd = 0;  // stream offset where the dispatched record's data ends
  ObjectTransform transform;
  std::uint32_t precision = 0;  // 1: 32-bit coordinates
  // The shorter side of the start record's extent, in picture units; 0
  // before a start record.
  std::int64_t extentShorterSide = 0;
  std::uint32_t compoundRemaining = 0;
  GpPointF textOrigin = {0, 0};
  // How the next text stands at textOrigin across: from a text line's
  // alignment byte; a text block's text starts there.
  StringAlignment textAlignment = StringAlignmentNear;
  Box capsuleBox;
  // The box of the last bitmap record, into which the bitmap data that
  // follows it is drawn; none before the first bitmap record.
  Box bitmapBox;
  bool hasBitmapBox = false;
  HostContext* host;  // not owned, may be null
  gen::basic_string<char> text;

  // How deeply this picture is embedded in others (0 for a file's own);
  // an embedded version-2 picture is loaded by a loader one level deeper.
  std::uint32_t nestingDepth = 0;

  // True while a compound polygon collects figures.
  bool compoundOpen() const { return compoundRemaining != 0; }
};

// The default palette of version-2 pictures (palette.cpp).
extern const ARGB kWpg2DefaultPalette[256];

}  // namespace glib
