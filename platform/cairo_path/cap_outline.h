// SPDX-License-Identifier: MIT
// Cap shapes (see stroke.h) as cairo path segments.
#pragma once

#include <cairo.h>

#include <numbers>

#include "platform/graphics/stroke.h"

namespace platform::graphics {

// Cap shapes added to cr's current path in user space, which round caps'
// arcs then follow as finely as cairo flattens them under cr's matrix.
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
