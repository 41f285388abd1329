// SPDX-License-Identifier: MIT
// Brushes and pens as cairo sources and stroke settings, for playback.
#pragma once

#include <cairo.h>

#include <numbers>

#include "platform/graphics/brush.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/stroke.h"

namespace platform::graphics {

// Sets brush as cr's source. cr's matrix must be the world-to-device matrix
// of the operation: gradients follow world space, hatches device space.
void setBrushSource(cairo_t* cr, const BrushData& brush);

// Sets the line width, dashes, caps and join of pen; the width is widened to
// one device pixel under cr's current matrix when it would be thinner.
void setPenStroke(cairo_t* cr, const PenData& pen);

void setSourceArgb(cairo_t* cr, ARGB color);

// Cap shapes (see stroke.h) added to cr's current path in user space.
class CairoCapOutline final : public CapOutline {
 public:
  explicit CairoCapOutline(cairo_t* cr) : cr_(cr) {}
  void moveTo(double x, double y) override { cairo_move_to(cr_, x, y); }
  void lineTo(double x, double y) override { cairo_line_to(cr_, x, y); }
  void close() override { cairo_close_path(cr_); }
  void circle(double cx, double cy, double r) override {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
  }

 private:
  cairo_t* cr_;
};

}  // namespace platform::graphics
