// SPDX-License-Identifier: MIT
// The graphics context handle. A context records into a metafile or draws
// each operation at once on a target; either way each call becomes one
// operation that graphicsEmit hands on. Drawing at once is playback's, above
// this layer: it opens contexts over bitmaps (GdipGetImageGraphicsContext)
// and gives them their target.
#pragma once

#include <memory>

#include "platform/graphics/image.h"

namespace platform::graphics {

// Where a context that does not record draws each operation.
class DrawingTarget {
 public:
  virtual ~DrawingTarget() = default;
  virtual Status draw(const Op& op) = 0;
};

}  // namespace platform::graphics

struct GpGraphics {
  // Exactly one target.
  std::shared_ptr<platform::graphics::MetafileContent> recording;
  std::unique_ptr<platform::graphics::DrawingTarget> target;

  platform::graphics::Affine world;
  InterpolationMode interpolation = InterpolationModeDefault;
  SmoothingMode smoothing = SmoothingModeDefault;
  TextRenderingHint textHint = TextRenderingHintSystemDefault;
  float dpiX = 96, dpiY = 96;

  // What the last operation was drawn with, handed to the next one that is
  // drawn with the same, so that runs of operations share one copy.
  platform::graphics::SharedState lastState;
  platform::graphics::SharedPath lastPath;
  std::shared_ptr<const platform::graphics::PenData> lastPen;
  std::shared_ptr<const platform::graphics::BrushDetails> lastBrushDetails;
};

namespace platform::graphics {

// The context's settings now, shared with the operation drawn before when
// they are the same.
SharedState graphicsState(GpGraphics& g);
SharedState graphicsState(GpGraphics& g, const RenderState& state);
RenderState currentState(const GpGraphics& g);

// A path, pen or brush as an operation holds it, shared with what the
// operation drawn before held when bit for bit the same. Throw std::bad_alloc.
SharedPath recordedPath(GpGraphics& g, const PathData& path);
std::shared_ptr<const PenData> recordedPen(GpGraphics& g, const PenData& pen);
BrushData recordedBrush(GpGraphics& g, const BrushData& brush);

// Records or draws one operation. OutOfMemory when a recording cannot grow;
// otherwise what the target answers.
Status graphicsEmit(GpGraphics& g, Op&& op);

// Starts the one recording of m: ObjectBusy while another context records
// it, InvalidParameter once it is recorded.
Status beginRecording(GpGraphics& g, GpMetafile& m);

}  // namespace platform::graphics
