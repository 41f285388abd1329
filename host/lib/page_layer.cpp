// SPDX-License-Identifier: MIT
#include "host/lib/page_layer.h"

#include <new>

#include "platform/graphics/objects.h"
#include "platform/graphics/page_background.h"

namespace host {

std::unique_ptr<Layer> layerOnPage(const Layer& layer, std::int32_t width, std::int32_t height,
                                   const GpRectF& placement) {
  if (width <= 0 || height <= 0 || layer.nativePicture() == nullptr) return nullptr;
  // A picture that draws nothing is always rendered as its page.
  GpRectF frame{};
  Unit unit{};
  const bool drawsNothing = GdipGetImageBounds(layer.nativePicture(), &frame, &unit) != Ok ||
                            !(frame.Width > 0 && frame.Height > 0);
  if (!(placement.Width > 0 && placement.Height > 0) && !drawsNothing) return nullptr;
  GpImage* composite = platform::graphics::newPictureOnPage(
      layer.nativePicture(), static_cast<REAL>(width), static_cast<REAL>(height), placement);
  if (composite == nullptr) return nullptr;
  auto* image = new (std::nothrow) platform::graphics::Image(composite);
  if (image == nullptr) {
    GdipDisposeImage(composite);
    return nullptr;
  }
  auto* record = new (std::nothrow)
      glib::LayerRecord(width, height, image, layer.xResolution(), layer.yResolution());
  if (record == nullptr) {
    delete image;
    return nullptr;
  }
  return std::make_unique<Layer>(record);
}

}  // namespace host
