// SPDX-License-Identifier: MIT
// Faces are measured and outlined at one reference em size, unhinted, with
// an identity device transform; layout and outlines scale from there, so a
// run's shape does not depend on where or how large it is played back.
#pragma once

#include <cairo.h>

namespace platform::graphics::text {

// The reference em size in cairo units. 2048 is the design grid of most
// TrueType faces, so their metrics come out in whole font units.
inline constexpr double kReferenceEm = 2048.0;

// face at kReferenceEm with hinting and hinted metrics off; the caller
// destroys it. Null when cairo cannot make it (a vanished font file).
cairo_scaled_font_t* createReferenceFont(cairo_font_face_t* face);

// Owns one scaled font.
class ScaledFontPtr {
 public:
  explicit ScaledFontPtr(cairo_scaled_font_t* font = nullptr) : font_(font) {}
  ~ScaledFontPtr() {
    if (font_ != nullptr) cairo_scaled_font_destroy(font_);
  }
  ScaledFontPtr(ScaledFontPtr&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  ScaledFontPtr(const ScaledFontPtr&) = delete;
  ScaledFontPtr& operator=(const ScaledFontPtr&) = delete;
  ScaledFontPtr& operator=(ScaledFontPtr&&) = delete;
  cairo_scaled_font_t* get() const { return font_; }

 private:
  cairo_scaled_font_t* font_;
};

}  // namespace platform::graphics::text
