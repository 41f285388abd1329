// SPDX-License-Identifier: MIT
#include "platform/graphics/page_background.h"

#include <memory>

#include "platform/graphics/image.h"
#include "platform/graphics/record.h"
#include "platform/system/windows.h"

namespace platform::graphics {

Status setPageBackground(GpImage* picture, GpImage* background) {
  GpMetafile* target = asMetafile(picture);
  GpMetafile* page = asMetafile(background);
  if (target == nullptr || page == nullptr || target == page || !page->content ||
      !page->content->finished || !target->content)
    return InvalidParameter;
  target->content->pageBackground = page->content;
  return Ok;
}

GpImage* newPictureOnPage(GpImage* picture, REAL width, REAL height, const GpRectF& placement) {
  GpMetafile* source = asMetafile(picture);
  if (source == nullptr || !source->content || !source->content->pageBackground || !(width > 0) ||
      !(height > 0))
    return nullptr;
  // The background is drawn from a wrapper of its own; what it holds stays
  // as recorded.
  GpMetafile page;
  page.content = std::const_pointer_cast<MetafileContent>(source->content->pageBackground);

  HDC screen = GetDC(nullptr);
  GpMetafile* composite = nullptr;
  GdipRecordMetafile(screen, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi, nullptr,
                     &composite);
  ReleaseDC(nullptr, screen);
  if (composite == nullptr) return nullptr;
  GpGraphics* context = nullptr;
  bool drawn = GdipGetImageGraphicsContext(composite, &context) == Ok;
  drawn = drawn && GdipDrawImageRect(context, &page, 0, 0, width, height) == Ok;
  if (drawn && placement.Width > 0 && placement.Height > 0)
    drawn = GdipDrawImageRect(context, picture, placement.X, placement.Y, placement.Width,
                              placement.Height) == Ok;
  if (context != nullptr) GdipDeleteGraphics(context);
  if (!drawn) {
    GdipDisposeImage(composite);
    return nullptr;
  }
  return composite;
}

}  // namespace platform::graphics
