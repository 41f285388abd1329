// SPDX-License-Identifier: MIT
// The wrappers: status keeping, handle ownership, and images that are
// allocated from and returned to the platform's heap.
#include <memory>

#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

TEST(Objects, WrapperKeepsTheLastFailure) {
  Pen pen = makePen(kBlack, 1);
  EXPECT_EQ(pen.check(GdipSetPenDashStyle(pen.get(), static_cast<DashStyle>(42))),
            InvalidParameter);
  EXPECT_EQ(pen.check(GdipSetPenColor(pen.get(), kRed)), Ok);
  EXPECT_EQ(pen.lastStatus, InvalidParameter);  // a later success does not wipe it
  GpPen* other = nullptr;
  ASSERT_EQ(GdipCreatePen1(kBlue, 2, UnitWorld, &other), Ok);
  pen.reset(other);  // the first pen is deleted
  EXPECT_EQ(pen.get(), other);
  GpPen* released = pen.release();
  EXPECT_FALSE(pen);
  GdipDeletePen(released);
}

TEST(Objects, BitmapWrapperRecordsRefusals) {
  std::uint32_t pixels[4] = {kRed, kRed, kRed, kRed};
  std::unique_ptr<Bitmap> good(
      new (std::nothrow) Bitmap(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels)));
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->lastStatus, Ok);
  EXPECT_NE(good->native(), nullptr);
  std::unique_ptr<Bitmap> bad(
      new (std::nothrow) Bitmap(2, 2, 8, PixelFormatUndefined, reinterpret_cast<BYTE*>(pixels)));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->lastStatus, InvalidParameter);
  EXPECT_EQ(bad->native(), nullptr);
  EXPECT_EQ(bad->setPalette(nullptr), InvalidParameter);
  EXPECT_EQ(bad->lastStatus, InvalidParameter);
}

// Deleting through the base class releases the platform image as well.
TEST(Objects, ImagesDeleteThroughTheBase) {
  std::unique_ptr<Image> image(new (std::nothrow)
                                   Metafile(GetDC(nullptr), EmfTypeEmfPlusDual, nullptr));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->lastStatus, Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(image->native(), &g), Ok);
  Brush red = makeSolid(kRed);
  GdipFillRectangleI(g, red.get(), 0, 0, 3, 3);
  GdipDeleteGraphics(g);
  UINT w = 0;
  GdipGetImageWidth(image->native(), &w);
  EXPECT_EQ(w, 3u);
  image.reset();  // leak checkers see the metafile go

  // An image released from its wrapper survives it.
  std::unique_ptr<Metafile> holder(new (std::nothrow)
                                       Metafile(GetDC(nullptr), EmfTypeEmfPlusDual, nullptr));
  GpImage* kept = holder->release();
  holder.reset();
  EXPECT_EQ(GdipGetImageWidth(kept, &w), Ok);
  EXPECT_EQ(GdipDisposeImage(kept), Ok);
}

TEST(Objects, PlatformHeapAllocatesAndFrees) {
  void* block = GdipAlloc(64);
  ASSERT_NE(block, nullptr);
  GdipFree(block);
  GdipFree(nullptr);
  EXPECT_EQ(GdipDisposeImage(nullptr), InvalidParameter);
}

}  // namespace
