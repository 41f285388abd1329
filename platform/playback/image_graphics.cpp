// SPDX-License-Identifier: MIT
// GdipGetImageGraphicsContext: a context over a metafile records into it; one
// over a bitmap draws each operation on its pixels at once, through
// playback, which is why the call is made here and not beside the recording.
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/graphics/graphics.h"
#include "platform/playback/draw_on_bitmap.h"
#include "platform/system/shared_pages.h"

using namespace platform::graphics;

namespace {

// Whether a bitmap's rows lie (in part) in pages their caller made read-only.
bool inSealedPages(const GpBitmap& b) {
  if (b.scan0 == nullptr || b.height <= 0) return false;
  const std::int64_t rows = std::int64_t{b.height} - 1;
  const std::int64_t span =
      std::llabs(std::int64_t{b.stride}) * rows + minimumStride(b.format, b.width);
  const BYTE* first = b.stride < 0 ? b.scan0 + std::int64_t{b.stride} * rows : b.scan0;
  return platform::system::inReadOnlyPages(first, static_cast<std::size_t>(span));
}

class BitmapTarget final : public DrawingTarget {
 public:
  explicit BitmapTarget(GpBitmap& bitmap) : bitmap_(bitmap) {}

  Status draw(const Op& op) override {
    // A bitmap over pages its caller sealed (to hand them to a recording)
    // cannot be drawn on until the caller takes them back.
    if (inSealedPages(bitmap_)) return WrongState;
    drawOpOnBitmap(bitmap_, op);
    return Ok;
  }

 private:
  GpBitmap& bitmap_;
};

}  // namespace

extern "C" {

Status GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (image == nullptr || graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  std::unique_ptr<GpGraphics> g(new (std::nothrow) GpGraphics);
  if (g == nullptr) return OutOfMemory;
  if (GpMetafile* m = asMetafile(image)) {
    if (const Status s = beginRecording(*g, *m); s != Ok) return s;
  } else {
    GpBitmap* b = asBitmap(image);
    if (b->format != PixelFormat24bppRGB && b->format != PixelFormat32bppRGB &&
        b->format != PixelFormat32bppARGB && b->format != PixelFormat32bppPARGB) {
      // Indexed pixels cannot take antialiased drawing.
      return InvalidParameter;
    }
    g->target.reset(new (std::nothrow) BitmapTarget(*b));
    if (g->target == nullptr) return OutOfMemory;
    g->dpiX = b->dpiX;
    g->dpiY = b->dpiY;
  }
  *graphics = g.release();
  return Ok;
}

}  // extern "C"
