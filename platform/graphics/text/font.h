// SPDX-License-Identifier: MIT
// What the opaque font handles hold. A family is a resolved fontconfig family
// name; a font is that family at one em size, style and unit, with the cairo
// face chosen for the style; a string format is its flags and alignments.
//
// All three are plain values: string drawing copies a GpFont (and the
// GpStringFormat) into the recorded operation, so deleting the caller's
// handles right after GdipDrawString never reaches a recording.
#pragma once

#include <string>

#include "platform/graphics/api/flat.h"
#include "platform/graphics/text/text_run.h"

// String format flags, with the documented values. Layout honours NoWrap,
// NoClip and MeasureTrailingSpaces; the others are kept and ignored.
enum StringFormatFlags : INT {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};

struct GpFontFamily {
  // The family name as fontconfig reports it ("Liberation Sans"): the name
  // that fonts of this family are matched by.
  std::string name;
  // One of the process-wide generic families: deleting it does nothing, so a
  // caller may delete whichever family it ended up with.
  bool generic = false;
};

struct GpFont {
  std::string family;  // GpFontFamily::name of the family it was made from
  REAL emSize = 0;     // as given, in unit
  INT style = 0;       // FontStyle bits
  Unit unit = UnitPoint;
  // The face fontconfig matched for family and style (synthetic bold or
  // slant included when the family lacks that style).
  platform::graphics::text::FaceRef face;
};

struct GpStringFormat {
  INT flags = 0;  // StringFormatFlags bits
  LANGID language = 0;
  StringAlignment align = StringAlignmentNear;
  StringAlignment lineAlign = StringAlignmentNear;
};

namespace platform::graphics::text {

// The em size of font in world units, for a device of dpi pixels per inch
// whose pixels world units stand for. 0 when the unit is not one a font can
// have.
double emSizeInWorldUnits(const GpFont& font, double dpi);

}  // namespace platform::graphics::text
