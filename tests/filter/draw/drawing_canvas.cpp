// SPDX-License-Identifier: MIT
#include "tests/filter/draw/drawing_canvas.h"

#include <algorithm>

namespace drawtest {

DrawingCanvas::DrawingCanvas(const ARGB* defaultPalette) {
  std::copy(defaultPalette, defaultPalette + 256, palette);
  recording_.begin(0, 1200);
}

glib::BitmapCanvas DrawingCanvas::canvas(const wpgtest::Bytes& data) {
  data_ = data;
  stream_ = std::make_unique<VMemStream>(data_.data(), static_cast<std::uint32_t>(data_.size()));
  return {stream_.get(), palette, recording_.graphics(), bitmaps};
}

std::array<float, 6> DrawingCanvas::worldTransform() {
  std::array<float, 6> m{};
  GpMatrix* matrix = nullptr;
  GdipCreateMatrix(&matrix);
  GdipGetWorldTransform(recording_.graphics()->get(), matrix);
  GdipGetMatrixElements(matrix, m.data());
  GdipDeleteMatrix(matrix);
  return m;
}

wpgtest::RecordedPicture& DrawingCanvas::picture() {
  if (!ended_) {
    ended_ = true;
    picture_ = wpgtest::RecordedPicture(recording_.finish());
  }
  return picture_;
}

}  // namespace drawtest
