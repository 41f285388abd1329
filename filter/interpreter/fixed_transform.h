// SPDX-License-Identifier: MIT
// The 16.16 fixed-point placement both versions carry: an affine transform
// whose six values are each a whole part and a fraction of 1/65536, read in
// pairs from a record. Which pairs a record carries, and what comes between
// them, is each version's own.
#pragma once

#include <cstdint>

#include "filter/interpreter/units.h"
#include "platform/graphics/api/flat.h"

class VStream;

namespace glib {

// One value, fixedValue(whole, frac).
template <typename Whole>
struct FixedNumber {
  std::uint16_t frac = 0;
  Whole whole = 0;

  double value() const { return fixedValue(whole, frac); }
};

// new x = sx * x + kx * y + tx, new y = ky * x + sy * y + ty.
struct FixedTransform {
  FixedNumber<std::int16_t> sx{0, 1};  // factor of x in the new x
  FixedNumber<std::int16_t> sy{0, 1};  // factor of y in the new y
  FixedNumber<std::int16_t> kx;        // factor of y in the new x
  FixedNumber<std::int16_t> ky;        // factor of x in the new y
  FixedNumber<std::int32_t> tx;        // offset added to x
  FixedNumber<std::int32_t> ty;        // offset added to y

  // The pairs as records store them, each value its fraction word first:
  // sx then sy, kx then ky (words), tx then ty (wholes of a double word).
  void readScale(VStream& stream);
  void readSkew(VStream& stream);
  void readTranslation(VStream& stream);

  // The point (x, y) placed, computed in double and rounded once.
  GpPointF apply(double x, double y) const {
    return {static_cast<REAL>(x * sx.value() + y * kx.value() + tx.value()),
            static_cast<REAL>(x * ky.value() + y * sy.value() + ty.value())};
  }
  // True when the transform turns the picture over (a negative determinant).
  bool mirrors() const { return sx.value() * sy.value() - kx.value() * ky.value() < 0; }
};

}  // namespace glib
