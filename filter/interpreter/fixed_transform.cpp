// SPDX-License-Identifier: MIT
#include "filter/interpreter/fixed_transform.h"

#include "filter/stream/vstream.h"

namespace glib {

namespace {

void readNumber(VStream& stream, FixedNumber<std::int16_t>& n) {
  n.frac = stream.readWord();
  n.whole = static_cast<std::int16_t>(stream.readWord());
}

void readNumber(VStream& stream, FixedNumber<std::int32_t>& n) {
  n.frac = stream.readWord();
  n.whole = static_cast<std::int32_t>(stream.readDword());
}

}  // namespace

void FixedTransform::readScale(VStream& stream) {
  readNumber(stream, sx);
  readNumber(stream, sy);
}

void FixedTransform::readSkew(VStream& stream) {
  readNumber(stream, kx);
  readNumber(stream, ky);
}

void FixedTransform::readTranslation(VStream& stream) {
  readNumber(stream, tx);
  readNumber(stream, ty);
}

}  // namespace glib
