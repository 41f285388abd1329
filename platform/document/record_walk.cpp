// SPDX-License-Identifier: MIT
#include "platform/document/record_walk.h"

#include <variant>

#include "platform/graphics/image.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/overloaded.h"

namespace platform::graphics::document {
namespace {

// The operation's world-to-output transform; false when it is flat.
bool toDevice(const RenderState& state, const Affine& base, Affine& m) {
  m = base.after(state.transform);
  return m.isInvertible();
}

}  // namespace

void RecordWalk::walkImage(GpImage* image, int width, int height, const GpRectF& placement) {
  const GpRectF canvas = placement.Width > 0 && placement.Height > 0
                             ? placement
                             : GpRectF{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)};
  if (GpBitmap* b = asBitmap(image)) {
    auto snap = snapshotBitmap(*b);
    const GpRectF src{0, 0, static_cast<REAL>(b->width), static_cast<REAL>(b->height)};
    if (snap) bitmap(*snap, src, canvas, InterpolationModeHighQuality, Affine{});
  } else if (GpMetafile* m = asMetafile(image)) {
    const GpRectF frame = m->content->frame();
    if (frame.Width > 0 && frame.Height > 0) walk(*m->content, rectToRect(frame, canvas), 0);
  }
}

void RecordWalk::walk(const MetafileContent& content, const Affine& base, int depth) {
  for (const Op& op : content.ops) {
    if (stopRequested()) return;
    Affine m;
    std::visit(Overloaded{
                   [&](const StrokeOp& s) {
                     if ((s.pen->color >> 24) != 0 && !s.path.view().points.empty() &&
                         toDevice(*s.state, base, m))
                       stroke(s, m);
                   },
                   [&](const FillOp& f) {
                     if (!f.path.view().points.empty() && toDevice(*f.state, base, m)) fill(f, m);
                   },
                   [&](const TextOp& t) {
                     if (t.run != nullptr && !(t.run->glyphs.empty() && t.run->bars.empty()) &&
                         toDevice(*t.state, base, m))
                       text(t, m);
                   },
                   [&](const ImageOp& i) {
                     if (toDevice(*i.state, base, m)) image(i, m, depth);
                   },
                   [&](const ClearOp& c) {
                     if ((c.color >> 24) != 0) clear(c);
                   },
               },
               op);
    operationDone();
  }
}

void RecordWalk::image(const ImageOp& i, const Affine& m, int depth) {
  std::visit(Overloaded{
                 [&](const std::shared_ptr<const BitmapSnapshot>& b) {
                   bitmap(*b, i.src(), i.dest(), i.state->interpolation, m);
                 },
                 [&](const std::shared_ptr<const MetafileContent>& content) {
                   const GpRectF &src = i.src(), &dest = i.dest();
                   if (depth >= kMaxPictureNesting) return;
                   if (src.Width == 0 || src.Height == 0 || dest.Width == 0 || dest.Height == 0)
                     return;
                   const Affine inner = m.after(rectToRect(src, dest));
                   if (!inner.isInvertible()) return;
                   beginPicture(src, inner);
                   walk(*content, inner, depth + 1);
                   endPicture();
                 },
             },
             i.source);
}

}  // namespace platform::graphics::document
