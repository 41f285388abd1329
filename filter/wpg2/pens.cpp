// SPDX-License-Identifier: MIT
// Pen attributes of version-2 pictures: the pen records, the fifteen dash
// tables of the pen style record, and the pen each outline is drawn with.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "filter/stream/vstream.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

// Dash lengths are whole eighteenths of the pen width, dash first.
constexpr REAL eighteenths(int k) { return static_cast<REAL>(k) / 18.0f; }

struct DashTable {
  REAL entries[8];
  std::uint32_t count;
};

#define E(k) eighteenths(k)
constexpr DashTable kDashTables[15] = {
    {{E(218), E(73)}, 2},
    {{E(145), E(73)}, 2},
    {{E(73), E(73)}, 2},
    {{E(36), E(36)}, 2},
    {{E(18), E(18)}, 2},
    {{E(18), E(55)}, 2},
    {{E(18), E(55), E(18), E(55), E(18), E(127)}, 6},
    {{E(164), E(55), E(18), E(55)}, 4},
    {{E(145), E(36), E(138), E(36), E(18), E(36)}, 6},
    {{E(91), E(55), E(91), E(55), E(18), E(55)}, 6},
    {{E(91), E(36), E(91), E(36), E(18), E(36), E(18), E(36)}, 8},
    {{E(182), E(73), E(73), E(73)}, 4},
    {{E(182), E(36), E(55), E(36), E(55), E(36)}, 6},
    {{E(255), E(73), E(255), E(73), E(73), E(73)}, 6},
    {{E(273), E(36), E(273), E(36), E(55), E(36), E(55), E(36)}, 8},
};
#undef E

constexpr std::uint32_t kLastDashTable = 15;
constexpr std::uint32_t kLastDashCode = 15;

// Pen sizes of 0 would draw nothing at all.
std::uint32_t penWidthOf(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t average = (width + height) / 2;
  return average == 0 ? 1 : average;
}

std::uint32_t capOf(std::uint8_t code) {
  switch (code) {
    case 1: return LineCapRound;
    case 2: return LineCapSquare;
    default: return LineCapFlat;
  }
}

}  // namespace

void WPG2::handlePenStyle() {
  const std::uint32_t style = stream->readWord();
  if (style == 0) {
    attributes.dashStyle = DashStyleSolid;
    return;
  }
  attributes.dashStyle = DashStyleCustom;
  // Styles beyond the tables keep whatever pattern an earlier style chose.
  if (style <= kLastDashTable) {
    attributes.dashPattern = kDashTables[style - 1].entries;
    attributes.dashCount = kDashTables[style - 1].count;
  }
}

void WPG2::handlePenPattern() {
  attributes.dashStyle = std::min<std::uint32_t>(stream->readWord(), kLastDashCode);
}

void WPG2::handlePenSize() {
  const std::uint32_t width = stream->readWord();
  const std::uint32_t height = stream->readWord();
  attributes.penWidth = penWidthOf(width, height);
}

void WPG2::handleWidePenSize() {
  // Each value is a fraction word, then the whole part; the fraction is dropped.
  stream->readWord();
  const std::uint32_t width = stream->readWord();
  stream->readWord();
  const std::uint32_t height = stream->readWord();
  attributes.penWidth = penWidthOf(width, height);
}

void WPG2::handleLineCap() {
  const std::uint8_t start = stream->readByte();
  const std::uint8_t end = stream->readByte();
  attributes.startCap = capOf(start);
  attributes.endCap = capOf(end);
}

void WPG2::handleLineJoin() {
  switch (stream->readByte()) {
    case 2: attributes.lineJoin = LineJoinMiter; break;
    case 3: attributes.lineJoin = LineJoinRound; break;
    default: attributes.lineJoin = LineJoinBevel; break;
  }
}

std::unique_ptr<platform::graphics::Pen> WPG2::makePen() {
  const Attributes& a = attributes;
  // A pen wider than half the picture would cover it: no drawing of the
  // collections strokes with one (of 8,700 pen sizes the widest but one is
  // a seventh of its picture), but two bird pictures carry the bytes
  // 42 53 42 53 (21,314 units) before 186 feather strokes that show as a
  // bird only when thin. Such a size is not a width; the stroke is a
  // hairline.
  std::uint32_t width = a.penWidth;
  if (extentShorterSide > 0 && std::int64_t{width} * 2 > extentShorterSide) width = 1;
  auto pen = std::make_unique<platform::graphics::Pen>();
  GpPen* native = nullptr;
  pen->check(GdipCreatePen1(a.penColor, static_cast<REAL>(width), UnitWorld, &native));
  pen->reset(native);
  pen->check(GdipSetPenLineCap197819(native, static_cast<LineCap>(a.startCap),
                                     static_cast<LineCap>(a.endCap), DashCapFlat));
  pen->check(GdipSetPenLineJoin(native, static_cast<LineJoin>(a.lineJoin)));
  // Codes the platform has no pattern for (6 to 15), and a custom style that
  // no dash table has been chosen for, draw solid lines.
  DashStyle style = DashStyleSolid;
  if (a.dashStyle < DashStyleCustom) style = static_cast<DashStyle>(a.dashStyle);
  if (a.dashStyle == DashStyleCustom && a.dashPattern != nullptr) style = DashStyleCustom;
  pen->check(GdipSetPenDashStyle(native, style));
  if (style == DashStyleCustom)
    pen->check(GdipSetPenDashArray(native, a.dashPattern, static_cast<INT>(a.dashCount)));
  return pen;
}

}  // namespace glib
