// SPDX-License-Identifier: MIT
// The counted font face references that runs hold.
#include <cairo.h>

#include "platform/graphics/text/text_run.h"

namespace platform::graphics::text {

FaceRef::FaceRef(cairo_font_face_t* face)
    : face_(face ? cairo_font_face_reference(face) : nullptr) {}

FaceRef::~FaceRef() {
  if (face_ != nullptr) cairo_font_face_destroy(face_);
}

}  // namespace platform::graphics::text
