// SPDX-License-Identifier: MIT
// Pictures both document writers' outputs are compared with the raster on.
#pragma once

#include "tests/platform/svg/svg_support.h"

namespace gfxtest {

inline void drawText(GpGraphics* g) {
  ASSERT_EQ(drawSansText(g, u"Shapes\nof it", 10, 10, 28, FontStyleBold, 0xff102060), Ok);
}

// One picture drawn twice, scaled unlike each way.
inline void drawNested(GpGraphics* g) {
  Recording inner(40, 30);
  Brush red = makeSolid(0xffc00000);
  Pen blue = makePen(0xff0000c0, 2);
  GdipFillRectangle(inner.g(), red.get(), 5, 5, 30, 20);
  GdipDrawLine(inner.g(), blue.get(), 0, 0, 40, 30);
  GpImage* picture = inner.finish();
  GdipDrawImageRectI(g, picture, 10, 10, 80, 60);
  GdipDrawImageRectI(g, picture, 110, 40, 80, 100);
}

}  // namespace gfxtest
