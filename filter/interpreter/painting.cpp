// SPDX-License-Identifier: MIT
#include "filter/interpreter/painting.h"

namespace glib {

FigurePath::FigurePath() {
  GpPath* native = nullptr;
  const Status status = GdipCreatePath(FillModeAlternate, &native);
  reset(native);
  check(status);
}

void fillThenOutline(platform::graphics::Graphics& graphics, GpPath* path,
                     const platform::graphics::Brush* brush, const platform::graphics::Pen* pen) {
  if (brush != nullptr && brush->get() != nullptr)
    graphics.check(GdipFillPath(graphics.get(), brush->get(), path));
  if (pen != nullptr && pen->get() != nullptr)
    graphics.check(GdipDrawPath(graphics.get(), pen->get(), path));
}

}  // namespace glib
