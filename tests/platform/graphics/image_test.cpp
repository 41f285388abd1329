// SPDX-License-Identifier: MIT
// Bitmaps over caller memory in every held format, palettes, drawing with
// mirroring, contexts over bitmaps, cloning, size limits and vector output.
#include <cairo-svg.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/graphics/limits.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

struct BitmapOwner {
  GpBitmap* raw = nullptr;
  ~BitmapOwner() {
    if (raw != nullptr) GdipDisposeImage(asImage(raw));
  }
  GpImage* image() const { return asImage(raw); }
};

// A 2 x 2 picture in each format: red, green on top; blue, white below.
struct FormatCase {
  const char* name;
  PixelFormat format;
  INT stride;
  std::array<BYTE, 16> bytes;
  bool palette;
};
// clang-format off
const FormatCase kFormats[] = {
    // Palette: 0 red, 1 green, 2 blue, 3 white.
    {"1 bit", PixelFormat1bppIndexed, 4, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, true},
    {"4 bit", PixelFormat4bppIndexed, 4, {0x01, 0, 0, 0, 0x23, 0, 0, 0}, true},
    {"8 bit", PixelFormat8bppIndexed, 4, {0, 1, 0, 0, 2, 3, 0, 0}, true},
    {"8 bit unpadded", PixelFormat8bppIndexed, 2, {0, 1, 2, 3}, true},
    {"24 bit", PixelFormat24bppRGB, 8, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0},
     false},
    {"32 bit ARGB",
     PixelFormat32bppARGB,
     8,
     {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255},
     false},
    {"32 bit PARGB",
     PixelFormat32bppPARGB,
     8,
     {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255},
     false},
    // Rows upwards in memory: the top row is the second in the block.
    {"32 bit bottom-up",
     PixelFormat32bppARGB,
     -8,
     {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255},
     false},
};
// clang-format on

// The 1-bit case can show only two colours: its palette is red and white
// there, so its expectations differ.
ARGB expectedAt(const FormatCase& c, int quadrant) {
  if (c.format == PixelFormat1bppIndexed) return quadrant == 1 || quadrant == 2 ? kWhite : kRed;
  const ARGB all[4] = {kRed, kGreen, kBlue, kWhite};
  return all[quadrant];
}

void setPalette(GpImage* image, bool twoColours) {
  struct {
    UINT flags, count;
    ARGB entries[4];
  } palette{0, 4, {kRed, kGreen, kBlue, kWhite}};
  if (twoColours) palette.count = 2, palette.entries[1] = kWhite;
  ASSERT_EQ(GdipSetImagePalette(image, reinterpret_cast<const ColorPalette*>(&palette)), Ok);
}

TEST(Image, EveryFormatDrawsItsPixels) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    std::array<BYTE, 16> memory = c.bytes;
    BitmapOwner bitmap;
    BYTE* scan0 = memory.data() + (c.stride < 0 ? -c.stride : 0);
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, c.stride, c.format, scan0, &bitmap.raw), Ok);
    if (c.palette) setPalette(bitmap.image(), c.format == PixelFormat1bppIndexed);
    UINT w = 0, h = 0;
    EXPECT_EQ(GdipGetImageWidth(bitmap.image(), &w), Ok);
    EXPECT_EQ(GdipGetImageHeight(bitmap.image(), &h), Ok);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u);
    Recording rec(20, 20);
    GdipSetInterpolationMode(rec.g(), InterpolationModeNearestNeighbor);
    ASSERT_EQ(GdipDrawImageRectI(rec.g(), bitmap.image(), 0, 0, 20, 20), Ok);
    Raster r = render(rec.finish(), 20, 20);
    EXPECT_TRUE(PixelNear(r, 5, 5, expectedAt(c, 0)));
    EXPECT_TRUE(PixelNear(r, 15, 5, expectedAt(c, 1)));
    EXPECT_TRUE(PixelNear(r, 5, 15, expectedAt(c, 2)));
    EXPECT_TRUE(PixelNear(r, 15, 15, expectedAt(c, 3)));
  }
}

// Made over caller memory, not a copy: a change before drawing shows.
TEST(Image, BitmapReadsCallerMemory) {
  std::uint32_t pixels[1] = {kRed};
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(1, 1, 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap.raw),
            Ok);
  pixels[0] = kBlue;
  Recording rec(4, 4);
  GdipDrawImageI(rec.g(), bitmap.image(), 1, 1);
  Raster r = render(rec.finish(), 4, 4);
  EXPECT_TRUE(PixelNear(r, 1, 1, kBlue));
  EXPECT_TRUE(PixelNear(r, 2, 2, kWhite));  // own size: one pixel
}

// A negative destination width or height mirrors the picture.
TEST(Image, NegativeSizesMirror) {
  std::uint32_t pixels[4] = {kRed, kGreen, kBlue, kWhite};
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap.raw),
            Ok);
  struct Case {
    const char* what;
    INT x, y, w, h;
    ARGB topLeft;
  } cases[] = {
      {"upright", 0, 0, 20, 20, kRed},
      {"flipped vertically", 0, 20, 20, -20, kBlue},
      {"flipped horizontally", 20, 0, -20, 20, kGreen},
      {"turned half round", 20, 20, -20, -20, kWhite},
  };
  for (const Case& c : cases) {
    Recording rec(20, 20);
    GdipSetInterpolationMode(rec.g(), InterpolationModeNearestNeighbor);
    ASSERT_EQ(GdipDrawImageRectRectI(rec.g(), bitmap.image(), c.x, c.y, c.w, c.h, 0, 0, 2, 2,
                                     UnitPixel, nullptr, nullptr, nullptr),
              Ok);
    Raster r = render(rec.finish(), 20, 20);
    EXPECT_TRUE(PixelNear(r, 5, 5, c.topLeft)) << c.what;
  }
}

TEST(Image, SourceRectangleSelectsPartOfTheImage) {
  std::uint32_t pixels[4] = {kRed, kGreen, kBlue, kWhite};
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap.raw),
            Ok);
  Recording rec(10, 10);
  ASSERT_EQ(GdipDrawImageRectRect(rec.g(), bitmap.image(), 0, 0, 10, 10, 1, 0, 1, 1, UnitPixel,
                                  nullptr, nullptr, nullptr),
            Ok);
  Raster r = render(rec.finish(), 10, 10);
  EXPECT_TRUE(PixelNear(r, 0, 0, kGreen));
  EXPECT_TRUE(PixelNear(r, 9, 9, kGreen));  // padded edges, no bleed of the neighbours
}

// A source rectangle reaching past the image shows nothing there.
TEST(Image, NothingShowsBeyondTheImage) {
  std::uint32_t pixels[4] = {kRed, kRed, kRed, kRed};
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap.raw),
            Ok);
  Recording rec(20, 20);
  ASSERT_EQ(GdipDrawImageRectRect(rec.g(), bitmap.image(), 0, 0, 20, 20, 0, 0, 4, 4, UnitPixel,
                                  nullptr, nullptr, nullptr),
            Ok);
  Raster r = render(rec.finish(), 20, 20);
  EXPECT_TRUE(PixelNear(r, 5, 5, kRed));
  EXPECT_TRUE(PixelNear(r, 15, 5, kWhite));
  EXPECT_TRUE(PixelNear(r, 5, 15, kWhite));
}

TEST(Image, ScaledDrawingInterpolatesSmoothly) {
  std::uint32_t pixels[2] = {kBlack, kWhite};
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap.raw),
            Ok);
  Recording rec(40, 4);
  GdipSetInterpolationMode(rec.g(), InterpolationModeHighQualityBicubic);
  GdipDrawImageRectI(rec.g(), bitmap.image(), 0, 0, 40, 4);
  Raster r = render(rec.finish(), 40, 4);
  ARGB mid = r.at(20, 2);
  EXPECT_GT(mid & 0xff, 0x20u);  // neither end's colour at the seam
  EXPECT_LT(mid & 0xff, 0xe0u);
  EXPECT_TRUE(PixelNear(r, 1, 2, kBlack, 8));
}

TEST(Image, RefusesBadBitmaps) {
  BYTE memory[64] = {};
  struct Case {
    const char* what;
    INT w, h, stride;
    PixelFormat format;
    Status status;
  } cases[] = {
      {"zero width", 0, 1, 4, PixelFormat32bppARGB, InvalidParameter},
      {"negative height", 1, -1, 4, PixelFormat32bppARGB, InvalidParameter},
      {"undefined format", 1, 1, 4, PixelFormatUndefined, InvalidParameter},
      {"48-bit format", 1, 1, 8, PixelFormat48bppRGB, InvalidParameter},
      {"rows overlap", 4, 2, 8, PixelFormat32bppARGB, InvalidParameter},
      {"beyond the pixel limit", 1 << 15, 1 << 14, 1 << 17, PixelFormat32bppARGB, OutOfMemory},
  };
  for (const Case& c : cases) {
    GpBitmap* b = reinterpret_cast<GpBitmap*>(&memory);
    EXPECT_EQ(GdipCreateBitmapFromScan0(c.w, c.h, c.stride, c.format, memory, &b), c.status)
        << c.what;
    EXPECT_EQ(b, nullptr) << c.what;
  }
  EXPECT_FALSE(pixelCountAllowed(1 << 15, 1 << 14));
  EXPECT_TRUE(pixelCountAllowed(1 << 14, 1 << 14));
}

TEST(Image, AbortCallbackStopsTheDrawing) {
  std::uint32_t pixel = kRed;
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(1, 1, 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(&pixel), &bitmap.raw),
            Ok);
  Recording rec;
  int calls = 0;
  auto abort = [](void* data) -> BOOL { return ++*static_cast<int*>(data) > 0; };
  EXPECT_EQ(GdipDrawImageRectRectI(rec.g(), bitmap.image(), 0, 0, 4, 4, 0, 0, 1, 1, UnitPixel,
                                   nullptr, abort, &calls),
            Aborted);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GdipDrawImageRectRectI(rec.g(), bitmap.image(), 0, 0, 4, 4, 0, 0, 1, 1, UnitInch,
                                   nullptr, nullptr, nullptr),
            InvalidParameter);
  EXPECT_EQ(GdipDrawImageRectRectI(rec.g(), bitmap.image(), 0, 0, 4, 4, 0, 0, 0, 1, UnitPixel,
                                   nullptr, nullptr, nullptr),
            InvalidParameter);
  GpRectF b{};
  Unit u{};
  GdipGetImageBounds(rec.finish(), &b, &u);
  EXPECT_EQ(b.Width, 0);  // nothing was recorded
}

TEST(Image, PlatformAllocatesZeroedRowsWithoutMemory) {
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 3, 0, PixelFormat32bppARGB, nullptr, &bitmap.raw), Ok);
  Recording rec(3, 3);
  GdipDrawImageI(rec.g(), bitmap.image(), 0, 0);
  Raster r = render(rec.finish(), 3, 3);
  EXPECT_TRUE(PixelNear(r, 1, 1, kWhite));  // transparent black over white
}

// A context over a bitmap draws at once into its memory, straight ARGB.
TEST(Image, ContextOverBitmapDrawsIntoItsMemory) {
  std::uint32_t pixels[16] = {};
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 16, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap.raw),
            Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap.image(), &g), Ok);
  Brush half = makeSolid(0x80ff0000);
  ASSERT_EQ(GdipFillRectangleI(g, half.get(), 0, 0, 2, 4), Ok);
  // A recorded picture drawn into a rectangle of the bitmap.
  Recording rec;
  Brush blue = makeSolid(kBlue);
  GdipFillRectangleI(rec.g(), blue.get(), 50, 50, 100, 100);
  ASSERT_EQ(GdipDrawImageRectI(g, rec.finish(), 2, 0, 2, 4), Ok);
  GdipDeleteGraphics(g);
  EXPECT_TRUE(Near(pixels[0], 0x80ff0000));
  EXPECT_TRUE(Near(pixels[5], 0x80ff0000));
  EXPECT_TRUE(Near(pixels[3], kBlue));
  EXPECT_TRUE(Near(pixels[14], kBlue));

  std::uint8_t indexed[16] = {};
  BitmapOwner eightBit;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 4, PixelFormat8bppIndexed, indexed, &eightBit.raw), Ok);
  EXPECT_EQ(GdipGetImageGraphicsContext(eightBit.image(), &g), InvalidParameter);
}

// Pages their caller sealed read-only (to hand them to a recording) refuse
// drawing instead of faulting, whichever way the rows run, until the caller
// takes them back.
TEST(Image, ContextOverSealedPagesRefusesToDrawUntilTheyAreWritable) {
  struct Case {
    const char* name;
    int strideSign;
  };
  for (const Case c : {Case{"rows downwards", 1}, Case{"rows upwards", -1}}) {
    SCOPED_TRACE(c.name);
    constexpr int kSide = 4;
    auto* block = static_cast<std::uint32_t*>(
        VirtualAlloc(nullptr, kSide * kSide * 4, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    BYTE* top = reinterpret_cast<BYTE*>(c.strideSign > 0 ? block : block + kSide * (kSide - 1));
    BitmapOwner bitmap;
    ASSERT_EQ(GdipCreateBitmapFromScan0(kSide, kSide, c.strideSign * kSide * 4,
                                        PixelFormat32bppARGB, top, &bitmap.raw),
              Ok);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap.image(), &g), Ok);
    Brush red = makeSolid(0xffff0000);
    DWORD old = 0;
    ASSERT_EQ(VirtualProtect(block, kSide * kSide * 4, PAGE_READONLY, &old), 1);
    EXPECT_EQ(GdipFillRectangleI(g, red.get(), 0, 0, kSide, kSide), WrongState);
    ASSERT_EQ(VirtualProtect(block, kSide * kSide * 4, PAGE_READWRITE, &old), 1);
    EXPECT_EQ(GdipFillRectangleI(g, red.get(), 0, 0, kSide, kSide), Ok);
    EXPECT_TRUE(Near(block[0], 0xffff0000));
    EXPECT_TRUE(Near(block[kSide * kSide - 1], 0xffff0000));
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap.image());
    bitmap.raw = nullptr;
    VirtualFree(block, 0, MEM_RELEASE);
  }
}

TEST(Image, CloneOwnsItsPixels) {
  std::uint8_t memory[4] = {1, 0, 0, 0};
  BitmapOwner bitmap;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 2, PixelFormat8bppIndexed, memory, &bitmap.raw), Ok);
  setPalette(bitmap.image(), false);
  GpImage* clone = nullptr;
  ASSERT_EQ(GdipCloneImage(bitmap.image(), &clone), Ok);
  std::memset(memory, 2, sizeof memory);
  GdipDisposeImage(bitmap.image());
  bitmap.raw = nullptr;
  Raster r = render(clone, 2, 2);
  EXPECT_TRUE(PixelNear(r, 0, 0, kGreen));
  EXPECT_TRUE(PixelNear(r, 1, 1, kRed));
  GdipDisposeImage(clone);
}

// Vectors stay vectors on an SVG surface.
TEST(Image, PlaybackOntoSvgKeepsPaths) {
  Recording rec;
  Pen pen = makePen(kBlack, 2);
  GdipDrawLine(rec.g(), pen.get(), 0, 0, 100, 50);
  GpImage* image = rec.finish();
  std::string svg;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &svg, 200, 100);
  cairo_t* cr = cairo_create(surface);
  playImage(cr, image, {0, 0, 200, 100});
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  EXPECT_NE(svg.find("<path"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
}

TEST(Image, RasterSizeLimits) {
  Recording rec(2, 2);
  GpImage* image = rec.finish();
  EXPECT_TRUE(renderToArgb(image, 0, 5, kWhite).empty());
  EXPECT_TRUE(renderToArgb(image, 1 << 15, 1 << 14, kWhite).empty());
  EXPECT_TRUE(renderToArgb(nullptr, 2, 2, kWhite).empty());
}

}  // namespace
