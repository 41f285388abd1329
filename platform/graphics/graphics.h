// SPDX-License-Identifier: MIT
// The graphics context handle. A context records into a metafile or draws
// at once into a bitmap; either way each call becomes one operation that
// graphicsEmit hands to the target.
#pragma once

#include <memory>

#include "platform/graphics/image.h"

struct GpGraphics {
  // Exactly one target.
  std::shared_ptr<platform::graphics::MetafileContent> recording;
  GpBitmap* bitmap = nullptr;

  platform::graphics::Affine world;
  InterpolationMode interpolation = InterpolationModeDefault;
  SmoothingMode smoothing = SmoothingModeDefault;
  TextRenderingHint textHint = TextRenderingHintSystemDefault;
  float dpiX = 96, dpiY = 96;
};

namespace platform::graphics {

RenderState graphicsState(const GpGraphics& g);

// Records or draws one operation. OutOfMemory when a recording cannot grow.
Status graphicsEmit(GpGraphics& g, Op&& op);

// Draws one operation onto a 32-bit bitmap's pixels.
void drawOpOnBitmap(GpBitmap& bitmap, const Op& op);

}  // namespace platform::graphics
