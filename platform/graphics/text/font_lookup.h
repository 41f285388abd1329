// SPDX-License-Identifier: MIT
// fontconfig behind the font calls: which installed family a name stands
// for, and the cairo face for a family, a style and, for characters a face
// lacks, a code point.
#pragma once

#include <string>

#include "platform/graphics/api/flat.h"
#include "platform/graphics/text/text_run.h"

namespace platform::graphics::text {

// The installed family a requested name stands for, as fontconfig names it,
// or empty when none. Names match whole and ignoring case, never by
// fontconfig's closest match: a name no installed font carries is unknown.
// The common Windows and PostScript names (Times, Times New Roman, Courier,
// Courier New, Helv, Helvetica, Arial) stand for their metric-compatible
// Liberation family first, and for a font of that very name otherwise.
std::string resolveFamily(const std::string& requested);

enum class Generic { SansSerif, Serif, Monospace };

// The family that stands for a generic kind: the Liberation family of that
// kind when installed, else whatever fontconfig picks for it; empty only on
// a system without fonts.
std::string genericFamily(Generic kind);

// The face of family in the style's weight and slant (FontStyle bits; the
// underline and strikeout bits play no part), hinting off so outlines scale
// exactly. Faces are shared: the same family and style give the same face.
// Null when fontconfig or cairo fail.
FaceRef faceFor(const std::string& family, INT style);

// A face that has code point c, as close to family and style as fontconfig
// finds; null when no installed font has it.
FaceRef fallbackFaceFor(const std::string& family, INT style, char32_t c);

}  // namespace platform::graphics::text
