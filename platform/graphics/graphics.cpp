// SPDX-License-Identifier: MIT
// Graphics contexts, their state, and the path, line and rectangle calls.
#include "platform/graphics/graphics.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/graphics/matrix.h"

namespace platform::graphics {

RenderState currentState(const GpGraphics& g) {
  RenderState s;
  s.transform = g.world;
  s.antialias = g.smoothing == SmoothingModeAntiAlias || g.smoothing == SmoothingModeHighQuality;
  s.interpolation = g.interpolation;
  return s;
}

SharedState graphicsState(GpGraphics& g, const RenderState& state) {
  const RenderState* last = g.lastState.get();
  if (last == nullptr || last->antialias != state.antialias ||
      last->interpolation != state.interpolation ||
      std::memcmp(&last->transform, &state.transform, sizeof(Affine)) != 0)
    g.lastState = std::make_shared<const RenderState>(state);
  return g.lastState;
}

SharedState graphicsState(GpGraphics& g) { return graphicsState(g, currentState(g)); }

SharedPath recordedPath(GpGraphics& g, const PathData& path) {
  if (!g.lastPath.holds(path)) g.lastPath = SharedPath(path);
  return g.lastPath;
}

BrushData recordedBrush(GpGraphics& g, const BrushData& brush) {
  BrushData recorded = brush;
  if (recorded.more == nullptr) return recorded;
  // Brushes made afresh for each figure with the same pattern share one.
  if (g.lastBrushDetails != nullptr && g.lastBrushDetails != recorded.more &&
      sameDetails(*g.lastBrushDetails, *recorded.more))
    recorded.more = g.lastBrushDetails;
  g.lastBrushDetails = recorded.more;
  return recorded;
}

std::shared_ptr<const PenData> recordedPen(GpGraphics& g, const PenData& pen) {
  if (g.lastPen == nullptr || !samePen(*g.lastPen, pen))
    g.lastPen = std::make_shared<const PenData>(pen);
  return g.lastPen;
}

Status graphicsEmit(GpGraphics& g, Op&& op) {
  if (g.recording) {
    double x0, y0, x1, y1;
    bool measured = opBounds(op, x0, y0, x1, y1);
    try {
      g.recording->ops.push_back(std::move(op));
    } catch (const std::bad_alloc&) {
      return OutOfMemory;
    }
    if (measured) g.recording->addBounds(x0, y0, x1, y1);
    return Ok;
  }
  return g.target != nullptr ? g.target->draw(op) : Ok;
}

Status beginRecording(GpGraphics& g, GpMetafile& m) {
  if (m.content->recording || m.content->finished)
    return m.content->recording ? ObjectBusy : InvalidParameter;
  m.content->recording = true;
  g.recording = m.content;
  g.dpiX = m.content->dpiX;
  g.dpiY = m.content->dpiY;
  return Ok;
}

}  // namespace platform::graphics

using namespace platform::graphics;

namespace {

bool finite(REAL v) { return std::isfinite(v); }

bool finitePoints(const GpPointF* p, INT n) {
  for (INT i = 0; i < n; ++i)
    if (!finite(p[i].X) || !finite(p[i].Y)) return false;
  return true;
}

// Records or draws the path that pathOf() gives (the caller's, or one
// built here). Running out of memory anywhere on the way, the path's own
// points included, is OutOfMemory and records nothing.
template <class PathOf>
Status stroke(GpGraphics* g, const GpPen* pen, Call call, PathOf pathOf) {
  try {
    const PathData& path = pathOf();
    if (path.points.empty()) return Ok;
    return graphicsEmit(
        *g, StrokeOp{call, graphicsState(*g), recordedPath(*g, path), recordedPen(*g, pen->data)});
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

template <class PathOf>
Status fill(GpGraphics* g, const GpBrush* brush, Call call, PathOf pathOf) {
  try {
    const PathData& path = pathOf();
    if (path.points.empty()) return Ok;
    BrushData recorded = recordedBrush(*g, brush->data);
    // A figure filled with the gradient of its own path holds that path once.
    const SharedPath& own = recorded.details().path;
    if (!g->lastPath.holds(path) && own.holds(path)) g->lastPath = own;
    return graphicsEmit(
        *g, FillOp{call, graphicsState(*g), recordedPath(*g, path), std::move(recorded)});
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

PathData rectanglePath(double x, double y, double w, double h) {
  PathData d;
  d.points = {{static_cast<REAL>(x), static_cast<REAL>(y)},
              {static_cast<REAL>(x + w), static_cast<REAL>(y)},
              {static_cast<REAL>(x + w), static_cast<REAL>(y + h)},
              {static_cast<REAL>(x), static_cast<REAL>(y + h)}};
  d.types = {kPointStart, kPointLine, kPointLine, kPointLine | kPointCloseFigure};
  return d;
}

PathData openPath(const GpPointF* points, INT count, std::uint8_t type) {
  PathData d;
  d.points.assign(points, points + count);
  d.types.assign(count, type);
  d.types[0] = kPointStart;
  return d;
}

}  // namespace

extern "C" {

Status GdipDeleteGraphics(GpGraphics* graphics) {
  if (graphics == nullptr) return InvalidParameter;
  if (graphics->recording) {
    graphics->recording->finished = true;
    graphics->recording->recording = false;
  }
  delete graphics;
  return Ok;
}

Status GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  if (graphics == nullptr) return InvalidParameter;
  return graphicsEmit(*graphics, ClearOp{color});
}

Status GdipComment(GpGraphics* graphics, UINT sizeData, const BYTE* data) {
  if (graphics == nullptr || (data == nullptr && sizeData != 0)) return InvalidParameter;
  if (!graphics->recording) return Ok;
  try {
    graphics->recording->comments.emplace_back(reinterpret_cast<const char*>(data), sizeData);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  return Ok;
}

Status GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  if (graphics == nullptr || mode < InterpolationModeDefault ||
      mode > InterpolationModeHighQualityBicubic)
    return InvalidParameter;
  graphics->interpolation = mode;
  return Ok;
}

Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  if (graphics == nullptr || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
    return InvalidParameter;
  graphics->smoothing = mode;
  return Ok;
}

Status GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
  if (graphics == nullptr || hint < TextRenderingHintSystemDefault ||
      hint > TextRenderingHintClearTypeGridFit)
    return InvalidParameter;
  graphics->textHint = hint;
  return Ok;
}

Status GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  if (graphics == nullptr || matrix == nullptr) return InvalidParameter;
  matrix->affine = graphics->world;
  return Ok;
}

Status GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  if (graphics == nullptr || matrix == nullptr) return InvalidParameter;
  // A world transform must be invertible: a flat one would collapse
  // everything drawn after it.
  if (!matrix->affine.isInvertible()) return InvalidParameter;
  graphics->world = matrix->affine;
  return Ok;
}

Status GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (graphics == nullptr || pen == nullptr || path == nullptr) return InvalidParameter;
  return stroke(graphics, pen, Call::DrawPath, [&]() -> const PathData& { return path->data; });
}

Status GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  if (graphics == nullptr || brush == nullptr || path == nullptr) return InvalidParameter;
  return fill(graphics, brush, Call::FillPath, [&]() -> const PathData& { return path->data; });
}

Status GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (graphics == nullptr || pen == nullptr || !finite(x1) || !finite(y1) || !finite(x2) ||
      !finite(y2))
    return InvalidParameter;
  GpPointF pts[2] = {{x1, y1}, {x2, y2}};
  return stroke(graphics, pen, Call::DrawLine, [&] { return openPath(pts, 2, kPointLine); });
}

Status GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (graphics == nullptr || pen == nullptr || points == nullptr || count < 2 ||
      !finitePoints(points, count))
    return InvalidParameter;
  return stroke(graphics, pen, Call::DrawLines,
                [&] { return openPath(points, count, kPointLine); });
}

Status GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                   REAL startAngle, REAL sweepAngle) {
  if (graphics == nullptr || pen == nullptr || !finite(x) || !finite(y) || !finite(width) ||
      !finite(height) || !finite(startAngle) || !finite(sweepAngle) || width <= 0 || height <= 0)
    return InvalidParameter;
  return stroke(graphics, pen, Call::DrawArc, [&] {
    PathData d;
    appendArcBeziers(d, x, y, width, height, startAngle, sweepAngle);
    return d;
  });
}

Status GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (graphics == nullptr || pen == nullptr || points == nullptr || count < 4 ||
      (count - 1) % 3 != 0 || !finitePoints(points, count))
    return InvalidParameter;
  return stroke(graphics, pen, Call::DrawBeziers,
                [&] { return openPath(points, count, kPointBezier); });
}

Status GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  if (graphics == nullptr || pen == nullptr) return InvalidParameter;
  if (width <= 0 || height <= 0) return Ok;  // an empty rectangle draws nothing
  return stroke(graphics, pen, Call::DrawRectangle,
                [&] { return rectanglePath(x, y, width, height); });
}

Status GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                         REAL height) {
  if (graphics == nullptr || brush == nullptr || !finite(x) || !finite(y) || !finite(width) ||
      !finite(height))
    return InvalidParameter;
  if (width <= 0 || height <= 0) return Ok;
  return fill(graphics, brush, Call::FillRectangle,
              [&] { return rectanglePath(x, y, width, height); });
}

Status GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                          INT height) {
  if (graphics == nullptr || brush == nullptr) return InvalidParameter;
  if (width <= 0 || height <= 0) return Ok;
  return fill(graphics, brush, Call::FillRectangle,
              [&] { return rectanglePath(x, y, width, height); });
}

}  // extern "C"
