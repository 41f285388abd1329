// SPDX-License-Identifier: MIT
#include "platform/cairo_path/scratch_path.h"

#include "platform/cairo_path/cap_outline.h"
#include "platform/graphics/text/run_drawing.h"

namespace platform::graphics {
namespace {

// A context on a one-pixel surface under toDevice; cairo gives a path back
// in whatever user space is current when it is copied.
class ScratchContext {
 public:
  explicit ScratchContext(const Affine& toDevice)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), cr_(cairo_create(surface_)) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, toDevice.m11, toDevice.m12, toDevice.m21, toDevice.m22, toDevice.dx,
                      toDevice.dy);
    cairo_set_matrix(cr_, &m);
  }
  ~ScratchContext() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  ScratchContext(const ScratchContext&) = delete;
  ScratchContext& operator=(const ScratchContext&) = delete;

  cairo_t* cr() const { return cr_; }
  CairoPath copy(bool inPixels) const {
    if (inPixels) cairo_identity_matrix(cr_);
    return CairoPath(cairo_copy_path(cr_));
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace

CairoPath figureCapsPath(PathView path, const PenData& pen, double width, const Affine& toDevice,
                         bool inPixels) {
  ScratchContext scratch(toDevice);
  CairoCapOutline caps(scratch.cr());
  appendFigureCaps(caps, path, pen, width);
  return scratch.copy(inPixels);
}

CairoPath runOutlinePath(const text::Run& run, const Affine& toDevice) {
  ScratchContext scratch(toDevice);
  text::appendRunPath(scratch.cr(), run);
  return scratch.copy(true);
}

}  // namespace platform::graphics
