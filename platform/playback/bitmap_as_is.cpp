// SPDX-License-Identifier: MIT
#include "platform/playback/bitmap_as_is.h"

#include <cmath>
#include <variant>

#include "platform/graphics/affine.h"
#include "platform/graphics/image.h"

namespace platform::graphics {

namespace {

// Equal at the precision of cairo's image sampling (16.16 fixed point).
bool same(double a, double b) { return std::fabs(a - b) < 1.0 / 131072; }

}  // namespace

std::shared_ptr<const BitmapSnapshot> bitmapShownAsIs(GpImage* picture, int width, int height,
                                                      const GpRectF& dest) {
  const GpMetafile* metafile = asMetafile(picture);
  if (metafile == nullptr || metafile->content->ops.size() != 1) return nullptr;
  const auto* op = std::get_if<ImageOp>(&metafile->content->ops.front());
  if (op == nullptr) return nullptr;
  const auto* held = std::get_if<std::shared_ptr<const BitmapSnapshot>>(&op->source);
  if (held == nullptr || *held == nullptr) return nullptr;
  const BitmapSnapshot& bitmap = **held;
  if (bitmap.width != width || bitmap.height != height || bitmap.pixels == nullptr) return nullptr;
  // All of the bitmap, over all of the raster.
  if (op->src().X != 0 || op->src().Y != 0 || op->src().Width != width ||
      op->src().Height != height)
    return nullptr;
  if (!same(dest.X, 0) || !same(dest.Y, 0) || !same(dest.Width, width) ||
      !same(dest.Height, height))
    return nullptr;
  const GpRectF frame = metafile->content->frame();
  if (frame.Width == 0 || frame.Height == 0 || op->dest().Width == 0 || op->dest().Height == 0)
    return nullptr;
  // Bitmap pixels to raster pixels, as playback composes them.
  const Affine toRaster =
      rectToRect(frame, dest).after(op->state->transform).after(rectToRect(op->src(), op->dest()));
  if (!same(toRaster.m11, 1) || !same(toRaster.m12, 0) || !same(toRaster.m21, 0) ||
      !same(toRaster.m22, 1) || !same(toRaster.dx, 0) || !same(toRaster.dy, 0))
    return nullptr;
  return *held;
}

}  // namespace platform::graphics
