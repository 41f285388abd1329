// SPDX-License-Identifier: MIT
// A recorded picture: a typed list of operations, each holding the transform,
// path, pen, brush, text run or image copy in force when it was drawn, so the
// picture plays back with no reference to its caller's objects and with no
// error path. What operations hold beyond a colour is immutable and shared:
// a figure's fill and outline hold one path, and runs of operations drawn
// under one transform or with one pen hold one copy of it, so that pictures
// of a million figures stay small.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/bitmap_pixels.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/path.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/text/text_run.h"

namespace platform::graphics {

// Which flat call made an operation; dumps name it.
enum class Call {
  DrawPath,
  FillPath,
  DrawLine,
  DrawLines,
  DrawArc,
  DrawBeziers,
  DrawRectangle,
  FillRectangle,
  DrawString,
  DrawImage,
  Clear,
};
const char* callName(Call call);

// Rendering settings of the context an operation was drawn on.
struct RenderState {
  Affine transform;  // world to reference device
  bool antialias = false;
  InterpolationMode interpolation = InterpolationModeDefault;
};

using SharedState = std::shared_ptr<const RenderState>;  // never null in an operation

struct StrokeOp {
  Call call;
  SharedState state;
  SharedPath path;
  std::shared_ptr<const PenData> pen;  // never null
};

struct FillOp {
  Call call;
  SharedState state;
  SharedPath path;
  BrushData brush;
};

struct TextOp {
  SharedState state;
  // Immutable once recorded. Held apart because a laid-out run is larger
  // than any other operation, and every entry of the list is as large as
  // the largest kind.
  std::shared_ptr<const text::Run> run;
  BrushData brush;
};

// Pixels of a bitmap as drawn, premultiplied ARGB in cairo's layout
// (stride = width * 4), with the source format for dumps. A copy, or the
// caller's read-only pages where it handed them over.
struct BitmapSnapshot {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormatUndefined;
  BitmapPixels pixels;
};

struct MetafileContent;

// What an image operation draws; immutable once recorded, so shared.
using ImageSource =
    std::variant<std::shared_ptr<const BitmapSnapshot>, std::shared_ptr<const MetafileContent>>;

struct ImageOp {
  SharedState state;
  ImageSource source;  // never null
  // Held apart, as images are few, so that an image operation is no larger
  // than a fill and every entry of the list is smaller.
  struct Rectangles {
    GpRectF src;   // in the image's own coordinates (a metafile's bounds space)
    GpRectF dest;  // world units; negative sizes mirror
  };
  std::shared_ptr<const Rectangles> rectangles;  // never null

  const GpRectF& src() const { return rectangles->src; }
  const GpRectF& dest() const { return rectangles->dest; }
};

struct ClearOp {
  ARGB color;
};

using Op = std::variant<StrokeOp, FillOp, TextOp, ImageOp, ClearOp>;

// What a metafile holds. bounds are in device units of the reference context
// and grow with every operation; dpi is the reference context's.
struct MetafileContent {
  // A deque: appending never moves what is recorded already, and a large
  // picture holds no spare half as a doubled vector would.
  std::deque<Op> ops;
  bool hasBounds = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // union of what was drawn
  float dpiX = 96, dpiY = 96;
  bool recording = false;  // a context records into it now
  bool finished = false;   // the recording context was deleted
  std::u16string description;
  // What GdipComment recorded, the comments of pictures drawn into this one
  // included; playback ignores them.
  std::vector<std::string> comments;
  // What the page the picture is on shows behind it: a finished recording
  // whose bounds are the page, or null. It is no part of the drawing or its
  // bounds; a host lays the drawing over it when it renders the page.
  std::shared_ptr<const MetafileContent> pageBackground;

  // Whole device pixels covering what was drawn; 0 x 0 when nothing was.
  GpRectF frame() const;
  void addBounds(double ax0, double ay0, double ax1, double ay1);
};

// Extent of one operation in reference device units; false when it draws
// nothing measurable.
bool opBounds(const Op& op, double& x0, double& y0, double& x1, double& y1);

}  // namespace platform::graphics
