// SPDX-License-Identifier: MIT
// The document writers' walk over a picture: each recorded operation handed
// to the writer with its world-to-output transform (the operation's own
// after the picture's mapping to the output), operations that draw nothing
// passed over, embedded pictures entered to a bounded depth.
#pragma once

#include "platform/graphics/affine.h"
#include "platform/graphics/api/flat.h"
#include "platform/graphics/record.h"

namespace platform::graphics::document {

class RecordWalk {
 public:
  // The whole of image (a recorded metafile or a bitmap) placed onto
  // placement, or onto the width x height output when placement is empty.
  void walkImage(GpImage* image, int width, int height, const GpRectF& placement);

 protected:
  RecordWalk() = default;
  ~RecordWalk() = default;
  RecordWalk(const RecordWalk&) = delete;
  RecordWalk& operator=(const RecordWalk&) = delete;

  void walk(const MetafileContent& content, const Affine& base, int depth);

  // Each is given an invertible toDevice; a stroke has a visible pen, a
  // fill or stroke at least one point, a text a run with glyphs or bars.
  virtual void stroke(const StrokeOp& op, const Affine& toDevice) = 0;
  virtual void fill(const FillOp& op, const Affine& toDevice) = 0;
  virtual void text(const TextOp& op, const Affine& toDevice) = 0;
  // The part src (bitmap pixels) of bitmap onto dest (user space of
  // toDevice).
  virtual void bitmap(const BitmapSnapshot& bitmap, const GpRectF& src, const GpRectF& dest,
                      InterpolationMode interpolation, const Affine& toDevice) = 0;
  // A visible clear paints the whole output; inside an embedded picture
  // its clip bounds it.
  virtual void clear(const ClearOp& op) = 0;
  // An embedded picture's operations come between these: its clip, src
  // under inner, is laid down first and lifted after.
  virtual void beginPicture(const GpRectF& src, const Affine& inner) = 0;
  virtual void endPicture() = 0;
  // Asked before every operation: true ends the walk (and stays true).
  virtual bool stopRequested() { return false; }
  virtual void operationDone() {}

 private:
  void image(const ImageOp& op, const Affine& toDevice, int depth);
};

}  // namespace platform::graphics::document
