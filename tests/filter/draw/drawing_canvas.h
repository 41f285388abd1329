// SPDX-License-Identifier: MIT
// A recording to call the bitmap drawers on directly: begun the way a start
// record of a picture 1200 units high begins one, with the palette and the
// bitmap tally a loader hands the drawers, and its picture shown in the
// tests' one vocabulary once drawing is done.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "filter/draw/bitmap_drawing.h"
#include "filter/interpreter/recording.h"
#include "filter/stream/vmem_stream.h"
#include "tests/support/recorded_picture.h"
#include "tests/support/wpg_builder.h"

namespace drawtest {

class DrawingCanvas {
 public:
  // defaultPalette: the 256 colours the palette starts with.
  explicit DrawingCanvas(const ARGB* defaultPalette);

  ARGB palette[256];
  glib::BitmapTally bitmaps;

  // The recording context; null when the platform could not give one.
  platform::graphics::Graphics* graphics() const { return recording_.graphics(); }
  // What a drawer is handed for a record whose data is data.
  glib::BitmapCanvas canvas(const wpgtest::Bytes& data);
  // The world transform in force on the recording context.
  std::array<float, 6> worldTransform();
  // The recording ends on first use.
  wpgtest::RecordedPicture& picture();

 private:
  glib::Recording recording_;
  wpgtest::Bytes data_;
  std::unique_ptr<VMemStream> stream_;
  bool ended_ = false;
  wpgtest::RecordedPicture picture_;
};

}  // namespace drawtest
