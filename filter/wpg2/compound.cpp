// SPDX-License-Identifier: MIT
// Compound polygons: the figures of a compound's member records are
// collected into one path and painted together, with the attributes that
// were in force when the compound opened, once its last member is done.
#include <cstdint>

#include "filter/wpg2/wpg2.h"

namespace glib {

void WPG2::handleCompoundPolygon() {
  // Inside an open compound this yields the open compound's flags and
  // transform, so a restart keeps painting the way the first record said.
  compoundFlags = readObjectAttributes();
  // The count includes this record, whose own epilogue counts it down.
  compoundRemaining = header.extension + 1;
  compoundTransform = transform;
  compoundPath.check(GdipResetPath(compoundPath.get()));
  compoundAttributes = attributes;
}

void WPG2::compoundCountdown() {
  if (compoundRemaining == 0) return;
  if (--compoundRemaining != 0) return;

  // Attribute records among the members take effect only after the compound:
  // paint with the saved set, then put the members' set back.
  const Attributes inside = attributes;
  attributes = compoundAttributes;

  INT points = 0;
  GdipGetPointCount(compoundPath.get(), &points);
  // A compound without figures (extension 0, or members that drew nothing)
  // leaves nothing to paint.
  if (graphics() != nullptr && points > 0) {
    paint(compoundFlags, compoundPath.get());
  }

  attributes = inside;
}

}  // namespace glib
