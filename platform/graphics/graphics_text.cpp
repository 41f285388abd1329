// SPDX-License-Identifier: MIT
// GdipDrawString: the text is laid out once, at drawing time, and the
// positioned glyphs are recorded with the brush and transform.
#include <new>

#include "platform/graphics/graphics.h"

using namespace platform::graphics;

extern "C" {

Status GdipDrawString(GpGraphics* graphics, const WCHAR16* string, INT length, const GpFont* font,
                      const GpRectF* layoutRect, const GpStringFormat* format,
                      const GpBrush* brush) {
  if (graphics == nullptr || string == nullptr || font == nullptr || layoutRect == nullptr ||
      brush == nullptr)
    return InvalidParameter;
  try {
    TextOp op;
    RenderState state = currentState(*graphics);
    // Text follows the text rendering hint, not the smoothing mode.
    state.antialias = graphics->textHint != TextRenderingHintSingleBitPerPixel &&
                      graphics->textHint != TextRenderingHintSingleBitPerPixelGridFit;
    op.state = graphicsState(*graphics, state);
    op.brush = recordedBrush(*graphics, brush->data);
    auto run = std::make_shared<text::Run>();
    Status s = text::layoutString(string, length, font, *layoutRect, format, graphics->dpiY, *run);
    if (s != Ok) return s;
    if (run->glyphs.empty() && run->bars.empty()) return Ok;
    op.run = std::move(run);
    return graphicsEmit(*graphics, std::move(op));
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

}  // extern "C"
