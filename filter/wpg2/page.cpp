// SPDX-License-Identifier: MIT
// The page of version-2 pictures: the brush records of the page class,
// members of the start record, give the page's colour or gradient, which
// the picture carries as its page background (a recording of its own, so
// that the drawing and its bounds stay as they are).
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "filter/interpreter/recording.h"
#include "filter/wpg2/wpg2.h"
#include "platform/graphics/page_background.h"

namespace glib {

void WPG2::handlePageRecord() {
  // The page's brush records are read by the drawing brush's handlers,
  // into the page's attributes.
  std::swap(attributes, pageAttributes);
  switch (header.recordType) {
    case kBrushGradient:
    case kWideBrushGradient: handleBrushGradient(); break;
    case kBrushColor:
    case kWideBrushColor:
      handleBrushColor(header.recordType == kWideBrushColor);
      hasPageBrush = true;
      break;
    case kBrushBackColor:
    case kWideBrushBackColor: handleBrushBackColor(header.recordType == kWideBrushBackColor); break;
    case kBrushPattern: handleBrushPattern(); break;
    default: break;
  }
  std::swap(attributes, pageAttributes);
}

void WPG2::recordPageBackground() {
  // An embedded picture is drawn into its box, never on its page.
  platform::graphics::Metafile* picture = recordedPicture();
  if (!hasPageBrush || nestingDepth != 0 || picture == nullptr || pageX1 == pageX2 ||
      pageY1 == pageY2)
    return;
  Recording page;
  // Drawn in file units under the picture's own turn of the y axis, so the
  // page lands where the picture's page is.
  page.begin(static_cast<REAL>(-pageX1), static_cast<REAL>(pageY2));
  if (page.graphics() == nullptr) return;
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return;
  const REAL left = static_cast<REAL>(std::min(pageX1, pageX2));
  const REAL bottom = static_cast<REAL>(std::min(pageY1, pageY2));
  GdipAddPathRectangle(path, left, bottom, static_cast<REAL>(std::abs(pageX2 - pageX1)),
                       static_cast<REAL>(std::abs(pageY2 - pageY1)));
  std::swap(attributes, pageAttributes);
  const auto brush = makeBrush(path);
  std::swap(attributes, pageAttributes);
  if (brush && brush->get() != nullptr)
    page.graphics()->check(GdipFillPath(page.graphics()->get(), brush->get(), path));
  GdipDeletePath(path);
  const auto background = page.finish();
  if (background)
    picture->check(platform::graphics::setPageBackground(picture->native(), background->native()));
}

}  // namespace glib
