// SPDX-License-Identifier: MIT
// Helpers for graphics tests: a recording on the screen context, handle
// owners, and pixel comparisons that name the pixel and both values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/objects.h"
#include "platform/playback/playback.h"
#include "platform/system/windows.h"
#include "tests/support/pixels.h"

namespace gfxtest {

using namespace platform::graphics;

inline constexpr ARGB kWhite = 0xffffffff;
inline constexpr ARGB kBlack = 0xff000000;
inline constexpr ARGB kRed = 0xffff0000;
inline constexpr ARGB kGreen = 0xff00ff00;
inline constexpr ARGB kBlue = 0xff0000ff;

inline GpImage* asImage(GpMetafile* m) { return reinterpret_cast<GpImage*>(m); }
inline GpImage* asImage(GpBitmap* b) { return reinterpret_cast<GpImage*>(b); }
inline GpBrush* asBrush(GpSolidFill* b) { return reinterpret_cast<GpBrush*>(b); }
inline GpBrush* asBrush(GpHatch* b) { return reinterpret_cast<GpBrush*>(b); }
inline GpBrush* asBrush(GpLineGradient* b) { return reinterpret_cast<GpBrush*>(b); }
inline GpBrush* asBrush(GpPathGradient* b) { return reinterpret_cast<GpBrush*>(b); }

inline Pen makePen(ARGB color, REAL width) {
  GpPen* p = nullptr;
  EXPECT_EQ(GdipCreatePen1(color, width, UnitWorld, &p), Ok);
  return Pen(p);
}
inline Brush makeSolid(ARGB color) {
  GpSolidFill* b = nullptr;
  EXPECT_EQ(GdipCreateSolidFill(color, &b), Ok);
  return Brush(asBrush(b));
}
inline Matrix makeMatrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  GpMatrix* m = nullptr;
  EXPECT_EQ(GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &m), Ok);
  return Matrix(m);
}

// A metafile recorded on the screen context with antialiasing on. With a
// canvas size, it starts with a white rectangle over (0, 0, w, h) so that
// its bounds are exactly that rectangle and rendering at w x h maps one
// recorded unit to one pixel.
class Recording {
 public:
  Recording() {
    HDC dc = GetDC(nullptr);
    static const WCHAR16 kDescription[] = {'t', 'e', 's', 't', 0};
    EXPECT_EQ(GdipRecordMetafile(dc, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi,
                                 kDescription, &metafile_),
              Ok);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(GdipGetImageGraphicsContext(image(), &graphics_), Ok);
    GdipSetSmoothingMode(graphics_, SmoothingModeAntiAlias);
  }
  Recording(int width, int height) : Recording() {
    Brush white = makeSolid(kWhite);
    GdipFillRectangleI(graphics_, white.get(), 0, 0, width, height);
  }
  ~Recording() {
    if (graphics_ != nullptr) GdipDeleteGraphics(graphics_);
    if (metafile_ != nullptr) GdipDisposeImage(image());
  }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  GpGraphics* g() const { return graphics_; }
  GpImage* image() const { return asImage(metafile_); }
  // Ends the recording and returns the picture.
  GpImage* finish() {
    if (graphics_ != nullptr) GdipDeleteGraphics(graphics_);
    graphics_ = nullptr;
    return image();
  }

 private:
  GpMetafile* metafile_ = nullptr;
  GpGraphics* graphics_ = nullptr;
};

using wpgtest::hex;
using wpgtest::Near;
using wpgtest::PixelNear;
using wpgtest::Raster;

inline Raster render(GpImage* image, int width, int height, ARGB background = kWhite) {
  return {width, height, renderToArgb(image, width, height, background)};
}

}  // namespace gfxtest
