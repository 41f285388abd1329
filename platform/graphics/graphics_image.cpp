// SPDX-License-Identifier: MIT
// Drawing images: at their own size, into a rectangle, or a source rectangle
// into a destination rectangle (negative sizes mirror). Recording keeps the
// pixels as drawn, since callers free or reuse them right after drawing:
// a copy, or pages handed over read-only.
#include <cmath>
#include <new>

#include "platform/graphics/graphics.h"

using namespace platform::graphics;

namespace {

bool finite(double v) { return std::isfinite(v); }

// The image's own coordinate frame: a bitmap's pixels, a metafile's bounds.
GpRectF imageFrame(GpImage* image) {
  GpRectF r{};
  Unit u{};
  GdipGetImageBounds(image, &r, &u);
  return r;
}

Status drawImage(GpGraphics* g, GpImage* image, GpRectF dest, GpRectF src) {
  if (g == nullptr || image == nullptr) return InvalidParameter;
  if (!finite(dest.X) || !finite(dest.Y) || !finite(dest.Width) || !finite(dest.Height) ||
      !finite(src.X) || !finite(src.Y) || !finite(src.Width) || !finite(src.Height))
    return InvalidParameter;
  if (src.Width == 0 || src.Height == 0) return InvalidParameter;
  if (dest.Width == 0 || dest.Height == 0) return Ok;  // nothing to cover
  ImageOp op;
  try {
    op.state = graphicsState(*g);
    op.rectangles = std::make_shared<const ImageOp::Rectangles>(ImageOp::Rectangles{src, dest});
    if (GpBitmap* b = asBitmap(image)) {
      auto snapshot = snapshotBitmap(*b);
      if (!snapshot) return OutOfMemory;
      op.source = std::move(snapshot);
    } else {
      GpMetafile* m = asMetafile(image);
      // A picture cannot contain itself.
      if (g->recording && m->content == g->recording) return InvalidParameter;
      if (g->recording) {
        auto& comments = g->recording->comments;
        comments.insert(comments.end(), m->content->comments.begin(), m->content->comments.end());
      }
      if (m->content->finished) {
        op.source = std::shared_ptr<const MetafileContent>(m->content);
      } else {
        auto copy = std::make_shared<MetafileContent>(*m->content);
        copy->finished = true;
        copy->recording = false;
        op.source = std::shared_ptr<const MetafileContent>(std::move(copy));
      }
    }
    return graphicsEmit(*g, std::move(op));
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

// Source units other than pixels need a page scale our contexts lack.
bool pixelUnit(Unit u) { return u == UnitPixel || u == UnitWorld || u == UnitDisplay; }

}  // namespace

extern "C" {

Status GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  if (graphics == nullptr || image == nullptr) return InvalidParameter;
  GpRectF frame = imageFrame(image);
  if (frame.Width <= 0 || frame.Height <= 0) return Ok;  // an empty picture
  // Own size: the image's physical size at the context's resolution.
  REAL rx = 96, ry = 96;
  GdipGetImageHorizontalResolution(image, &rx);
  GdipGetImageVerticalResolution(image, &ry);
  GpRectF dest{static_cast<REAL>(x), static_cast<REAL>(y), frame.Width * graphics->dpiX / rx,
               frame.Height * graphics->dpiY / ry};
  return drawImage(graphics, image, dest, frame);
}

Status GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                         REAL height) {
  if (graphics == nullptr || image == nullptr) return InvalidParameter;
  GpRectF frame = imageFrame(image);
  if (frame.Width <= 0 || frame.Height <= 0) return Ok;
  return drawImage(graphics, image, {x, y, width, height}, frame);
}

Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                          INT height) {
  return GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

Status GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                             REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth,
                             REAL srcheight, Unit srcUnit, const GpImageAttributes* attributes,
                             DrawImageAbort callback, void* callbackData) {
  (void)attributes;
  if (!pixelUnit(srcUnit)) return InvalidParameter;
  if (callback != nullptr && callback(callbackData)) return Aborted;
  return drawImage(graphics, image, {dstx, dsty, dstwidth, dstheight},
                   {srcx, srcy, srcwidth, srcheight});
}

Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty,
                              INT dstwidth, INT dstheight, INT srcx, INT srcy, INT srcwidth,
                              INT srcheight, Unit srcUnit, const GpImageAttributes* attributes,
                              DrawImageAbort callback, void* callbackData) {
  return GdipDrawImageRectRect(graphics, image, static_cast<REAL>(dstx), static_cast<REAL>(dsty),
                               static_cast<REAL>(dstwidth), static_cast<REAL>(dstheight),
                               static_cast<REAL>(srcx), static_cast<REAL>(srcy),
                               static_cast<REAL>(srcwidth), static_cast<REAL>(srcheight), srcUnit,
                               attributes, callback, callbackData);
}

}  // extern "C"
