// SPDX-License-Identifier: MIT
// Recorded metafiles: bounds, sizes, resolution, the recording's life, the
// pixels it keeps, cloning, and the text dump.
#include <algorithm>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/dump.h"
#include "platform/graphics/image.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

GpRectF boundsOf(GpImage* image) {
  GpRectF r{};
  Unit u = UnitWorld;
  EXPECT_EQ(GdipGetImageBounds(image, &r, &u), Ok);
  EXPECT_EQ(u, UnitPixel);
  return r;
}

TEST(Metafile, EmptyRecordingHasNoSize) {
  Recording rec;
  GpImage* image = rec.finish();
  UINT w = 7, h = 7;
  EXPECT_EQ(GdipGetImageWidth(image, &w), Ok);
  EXPECT_EQ(GdipGetImageHeight(image, &h), Ok);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 0u);
  EXPECT_TRUE(renderToArgb(image, 4, 4, kWhite).size() == 16u);  // draws nothing, fails nothing
}

TEST(Metafile, BoundsCoverWhatWasDrawnInDeviceUnits) {
  Recording rec;
  Brush brush = makeSolid(kRed);
  ASSERT_EQ(GdipFillRectangleI(rec.g(), brush.get(), 10, 20, 30, 40), Ok);
  GpRectF r = boundsOf(rec.image());
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 20);
  EXPECT_EQ(r.Width, 30);
  EXPECT_EQ(r.Height, 40);

  // The world transform applies: the y flip the interpreters set.
  Matrix flip = makeMatrix(1, 0, 0, -1, 0, 100);
  ASSERT_EQ(GdipSetWorldTransform(rec.g(), flip.get()), Ok);
  ASSERT_EQ(GdipFillRectangleI(rec.g(), brush.get(), 0, 0, 5, 5), Ok);  // device y 95 .. 100
  GpImage* image = rec.finish();
  r = boundsOf(image);
  EXPECT_EQ(r.X, 0);
  EXPECT_EQ(r.Y, 20);
  EXPECT_EQ(r.Width, 40);
  EXPECT_EQ(r.Height, 80);
  UINT w = 0, h = 0;
  GdipGetImageWidth(image, &w);
  GdipGetImageHeight(image, &h);
  EXPECT_EQ(w, 40u);
  EXPECT_EQ(h, 80u);
}

// Drawing far out, as 32-bit file coordinates under a scaling transform can,
// gives a frame whose integer size queries still answer sensibly.
TEST(Metafile, FarOutDrawingKeepsTheFrameInRange) {
  Recording rec;
  Matrix huge = makeMatrix(1e30f, 0, 0, 1e30f, 0, 0);
  ASSERT_EQ(GdipSetWorldTransform(rec.g(), huge.get()), Ok);
  Brush brush = makeSolid(kRed);
  ASSERT_EQ(GdipFillRectangleI(rec.g(), brush.get(), -1000, -1000, 2000, 2000), Ok);
  GpImage* image = rec.finish();
  GpRectF r = boundsOf(image);
  EXPECT_EQ(r.X, -1073741824.0f);
  EXPECT_EQ(r.Width, 2147483648.0f);
  UINT w = 0;
  EXPECT_EQ(GdipGetImageWidth(image, &w), Ok);
  EXPECT_EQ(w, 2147483648u);
  EXPECT_EQ(render(image, 4, 4).pixels.size(), 16u);
}

// Curves count by their extreme points, not their control points.
TEST(Metafile, CurveBoundsAreExact) {
  Recording rec;
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  GdipAddPathEllipse(path, 10.5f, 20, 30, 40);
  const GpPointF bump[4] = {{100, 100}, {110, 0}, {120, 0}, {130, 100}};  // peaks at y = 25
  GdipAddPathBeziers(path, bump, 4);
  Brush brush = makeSolid(kRed);
  ASSERT_EQ(GdipFillPath(rec.g(), brush.get(), path), Ok);
  GdipDeletePath(path);
  GpRectF r = boundsOf(rec.finish());
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 20);
  EXPECT_EQ(r.Width, 120);
  EXPECT_EQ(r.Height, 80);
}

// A stroke reaches half its width beyond its path, a miter corner further,
// and even a hairline counts one device pixel.
TEST(Metafile, StrokeBoundsIncludeWidthAndCorners) {
  struct Case {
    const char* what;
    REAL width;
    GpPointF points[3];
    int count;
    GpRectF atLeast;  // the painted area the bounds must hold
    GpRectF atMost;
  } cases[] = {
      {"horizontal line", 4, {{10, 50}, {60, 50}}, 2, {10, 48, 50, 4}, {10, 48, 50, 4}},
      {"hairline", 0, {{10, 50}, {60, 50}}, 2, {10, 49.5f, 50, 1}, {9, 49, 52, 2}},
      // A right-angle miter reaches the corner's outer point (62, 48).
      {"right angle", 4, {{10, 50}, {60, 50}, {60, 90}}, 3, {10, 48, 52, 42}, {7, 47, 56, 46}},
  };
  for (const Case& c : cases) {
    Recording rec;
    Pen pen = makePen(kBlack, c.width);
    ASSERT_EQ(GdipDrawLines(rec.g(), pen.get(), c.points, c.count), Ok);
    GpRectF r = boundsOf(rec.finish());
    EXPECT_LE(r.X, c.atLeast.X) << c.what;
    EXPECT_LE(r.Y, c.atLeast.Y) << c.what;
    EXPECT_GE(r.X + r.Width, c.atLeast.X + c.atLeast.Width) << c.what;
    EXPECT_GE(r.Y + r.Height, c.atLeast.Y + c.atLeast.Height) << c.what;
    EXPECT_GE(r.X, c.atMost.X) << c.what;
    EXPECT_GE(r.Y, c.atMost.Y) << c.what;
    EXPECT_LE(r.X + r.Width, c.atMost.X + c.atMost.Width) << c.what;
    EXPECT_LE(r.Y + r.Height, c.atMost.Y + c.atMost.Height) << c.what;
  }
}

TEST(Metafile, ResolutionIsTheReferenceContexts) {
  platform::system::setScreenResolution(120, 144);
  Recording rec;
  platform::system::setScreenResolution(96, 96);
  REAL x = 0, y = 0;
  EXPECT_EQ(GdipGetImageHorizontalResolution(rec.image(), &x), Ok);
  EXPECT_EQ(GdipGetImageVerticalResolution(rec.image(), &y), Ok);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 144);
}

TEST(Metafile, RecordsOnceThroughOneContext) {
  Recording rec;
  GpGraphics* second = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(rec.image(), &second), ObjectBusy);
  EXPECT_EQ(second, nullptr);
  rec.finish();
  EXPECT_EQ(GdipGetImageGraphicsContext(rec.image(), &second), InvalidParameter);
  HDC dc = GetDC(nullptr);
  GpMetafile* m = nullptr;
  EXPECT_EQ(
      GdipRecordMetafile(nullptr, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi, nullptr, &m),
      InvalidParameter);
  EXPECT_EQ(
      GdipRecordMetafile(dc, static_cast<EmfType>(9), nullptr, MetafileFrameUnitGdi, nullptr, &m),
      InvalidParameter);
  ReleaseDC(nullptr, dc);
}

// The context keeps the recording alive: disposing the picture first and
// drawing and deleting the context afterwards is safe.
TEST(Metafile, ContextOutlivingItsPictureIsSafe) {
  HDC dc = GetDC(nullptr);
  GpMetafile* m = nullptr;
  ASSERT_EQ(GdipRecordMetafile(dc, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi, nullptr, &m),
            Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(asImage(m), &g), Ok);
  EXPECT_EQ(GdipDisposeImage(asImage(m)), Ok);
  Brush brush = makeSolid(kRed);
  EXPECT_EQ(GdipFillRectangleI(g, brush.get(), 0, 0, 4, 4), Ok);
  EXPECT_EQ(GdipDeleteGraphics(g), Ok);
}

TEST(Metafile, KeepsACopyOfDrawnPixels) {
  std::uint32_t pixels[4] = {kRed, kRed, kRed, kRed};
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap),
            Ok);
  Recording rec;
  ASSERT_EQ(GdipDrawImageRectI(rec.g(), asImage(bitmap), 0, 0, 10, 10), Ok);
  GdipDisposeImage(asImage(bitmap));
  std::memset(pixels, 0, sizeof pixels);  // the caller frees its block right after drawing
  Raster r = render(rec.finish(), 10, 10);
  EXPECT_TRUE(PixelNear(r, 5, 5, kRed));
}

// The bitmap of a recording's last operation.
const BitmapSnapshot& recordedBitmap(GpImage* picture) {
  const auto& image = std::get<ImageOp>(asMetafile(picture)->content->ops.back());
  return *std::get<std::shared_ptr<const BitmapSnapshot>>(image.source);
}

// Whatever memory the pixels were in and whatever the caller does with it
// after drawing, the recording shows them as drawn. Premultiplied rows in a
// block made read-only are kept without a copy; anything else is copied.
TEST(Metafile, KeepsPixelsAsDrawnWhateverTheCallerDoesNext) {
  enum class Memory { Caller, Pages, ReadOnlyPages };
  enum class Then { Overwrite, Free };
  struct Case {
    const char* name;
    PixelFormat format;
    Memory memory;
    Then then;
    bool shared;
  } cases[] = {
      {"straight, caller's memory", PixelFormat32bppARGB, Memory::Caller, Then::Overwrite, false},
      {"premultiplied, caller's memory", PixelFormat32bppPARGB, Memory::Caller, Then::Overwrite,
       false},
      {"premultiplied, writable pages, overwritten", PixelFormat32bppPARGB, Memory::Pages,
       Then::Overwrite, false},
      {"premultiplied, writable pages, freed", PixelFormat32bppPARGB, Memory::Pages, Then::Free,
       false},
      {"straight, read-only pages", PixelFormat32bppARGB, Memory::ReadOnlyPages, Then::Overwrite,
       false},
      {"premultiplied, read-only pages, taken back and overwritten", PixelFormat32bppPARGB,
       Memory::ReadOnlyPages, Then::Overwrite, true},
      {"premultiplied, read-only pages, freed", PixelFormat32bppPARGB, Memory::ReadOnlyPages,
       Then::Free, true},
  };
  for (const Case& c : cases) {
    // Opaque red, then half-transparent blue in the format's own terms.
    const bool premultiplied = c.format == PixelFormat32bppPARGB;
    const std::uint32_t drawn[2] = {kRed, premultiplied ? 0x80000080u : 0x800000ffu};
    std::uint32_t callers[2] = {};
    std::uint32_t* pixels = callers;
    if (c.memory != Memory::Caller)
      pixels = static_cast<std::uint32_t*>(
          VirtualAlloc(nullptr, sizeof drawn, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pixels, nullptr) << c.name;
    std::memcpy(pixels, drawn, sizeof drawn);
    DWORD old = 0;
    if (c.memory == Memory::ReadOnlyPages) {
      ASSERT_EQ(VirtualProtect(pixels, sizeof drawn, PAGE_READONLY, &old), 1) << c.name;
    }
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(2, 1, 8, c.format, reinterpret_cast<BYTE*>(pixels), &bitmap), Ok);
    Recording rec;
    ASSERT_EQ(GdipDrawImageRectI(rec.g(), asImage(bitmap), 0, 0, 20, 10), Ok) << c.name;
    GdipDisposeImage(asImage(bitmap));
    const BitmapPixels& recorded = recordedBitmap(rec.image()).pixels;
    EXPECT_EQ(recorded.shared(), c.shared) << c.name;
    EXPECT_EQ(recorded.get() == pixels, c.shared) << c.name;

    if (c.memory == Memory::ReadOnlyPages && c.then == Then::Overwrite) {
      ASSERT_EQ(VirtualProtect(pixels, sizeof drawn, PAGE_READWRITE, &old), 1) << c.name;
    }
    if (c.then == Then::Overwrite) std::fill(pixels, pixels + 2, kGreen);
    if (c.memory != Memory::Caller && c.then == Then::Free) {
      EXPECT_EQ(VirtualFree(pixels, 0, MEM_RELEASE), 1) << c.name;
    }
    const Raster r = render(rec.finish(), 20, 10);
    EXPECT_TRUE(PixelNear(r, 2, 5, kRed)) << c.name;
    EXPECT_TRUE(PixelNear(r, 17, 5, 0xff7f7fff)) << c.name;
    if (c.memory != Memory::Caller && c.then == Then::Overwrite)
      VirtualFree(pixels, 0, MEM_RELEASE);
  }
}

TEST(Metafile, DrawsIntoAnotherPictureButNotIntoItself) {
  Recording inner;
  Brush blue = makeSolid(kBlue);
  GdipFillRectangleI(inner.g(), blue.get(), 100, 100, 10, 10);
  EXPECT_EQ(GdipDrawImageRectI(inner.g(), inner.image(), 0, 0, 10, 10), InvalidParameter);
  inner.finish();

  Recording outer(40, 40);
  // The inner picture's bounds (100, 100, 10, 10) map onto the right half.
  ASSERT_EQ(GdipDrawImageRectRect(outer.g(), inner.image(), 20, 0, 20, 40, 100, 100, 10, 10,
                                  UnitPixel, nullptr, nullptr, nullptr),
            Ok);
  Raster r = render(outer.finish(), 40, 40);
  EXPECT_TRUE(PixelNear(r, 10, 20, kWhite));
  EXPECT_TRUE(PixelNear(r, 30, 20, kBlue));
}

TEST(Metafile, CloneOutlivesTheOriginal) {
  Recording rec(10, 10);
  Brush green = makeSolid(kGreen);
  GdipFillRectangleI(rec.g(), green.get(), 0, 0, 5, 10);
  GpImage* clone = nullptr;
  // Cloned while still recording: the clone holds what was drawn so far.
  ASSERT_EQ(GdipCloneImage(rec.image(), &clone), Ok);
  GdipFillRectangleI(rec.g(), green.get(), 5, 0, 5, 10);
  rec.finish();
  Raster r = render(clone, 10, 10);
  EXPECT_TRUE(PixelNear(r, 2, 5, kGreen));
  EXPECT_TRUE(PixelNear(r, 7, 5, kWhite));
  GdipDisposeImage(clone);
}

TEST(Metafile, DumpListsEachOperation) {
  Recording rec;
  Pen pen = makePen(0xff102030, 2.5f);
  GdipSetPenDashStyle(pen.get(), DashStyleDot);
  Brush brush = makeSolid(kRed);
  GdipDrawLine(rec.g(), pen.get(), 1, 2, 3, 4);
  Matrix flip = makeMatrix(1, 0, 0, -1, 0, 100);
  GdipSetWorldTransform(rec.g(), flip.get());
  GdipFillRectangleI(rec.g(), brush.get(), 0, 0, 10, 20);
  GpHatch* hatch = nullptr;
  ASSERT_EQ(GdipCreateHatchBrush(HatchStyleCross, kBlack, kWhite, &hatch), Ok);
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathEllipse(path, 0, 0, 10, 10);
  GdipFillPath(rec.g(), asBrush(hatch), path);
  GdipDeletePath(path);
  GdipDeleteBrush(asBrush(hatch));
  std::string text = dumpMetafile(rec.finish());
  const std::string expected =
      "metafile bounds=[0 1 10 99] dpi=96x96 ops=3\n"
      "drawLine pen(#ff102030 w=2.5 dash=dot cap=flat/flat/flat join=miter) "
      "path=[M 1 2 L 3 4] fill=alternate transform=[1 0 0 1 0 0]\n"
      "fillRectangle brush=solid(#ffff0000) path=[M 0 0 L 10 0 L 10 20 L 0 20 Z] "
      "fill=alternate transform=[1 0 0 -1 0 100]\n";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_NE(text.find("\nfillPath brush=hatch(4 #ff000000 #ffffffff) path=[M 10 5 C "),
            std::string::npos)
      << text;
  EXPECT_EQ(dumpMetafile(nullptr), "not a metafile\n");
}

// The remaining kinds of line, as interpreter tests match them.
TEST(Metafile, DumpNamesEveryBrushAndImageKind) {
  Recording inner;
  Brush red = makeSolid(kRed);
  GdipFillRectangleI(inner.g(), red.get(), 0, 0, 2, 2);
  inner.finish();

  Recording rec;
  const GpRect band{0, 0, 10, 20};
  GpLineGradient* linear = nullptr;
  GdipCreateLineBrushFromRectI(&band, kRed, kBlue, LinearGradientModeVertical, WrapModeTile,
                               &linear);
  GdipFillRectangleI(rec.g(), asBrush(linear), 0, 0, 10, 20);
  GdipDeleteBrush(asBrush(linear));

  GpPath* path = nullptr;
  GdipCreatePath(FillModeWinding, &path);
  const GpPointF tri[3] = {{0, 0}, {6, 0}, {0, 6}};
  GdipAddPathPolygon(path, tri, 3);
  GpPathGradient* radial = nullptr;
  GdipCreatePathGradientFromPath(path, &radial);
  GdipSetPathGradientCenterColor(radial, kGreen);
  INT one = 1;
  GdipSetPathGradientSurroundColorsWithCount(radial, &kBlue, &one);
  GdipFillPath(rec.g(), asBrush(radial), path);
  GdipDeleteBrush(asBrush(radial));

  Pen pen = makePen(kBlack, 1);
  const REAL dashes[3] = {2, 1, 0.5f};
  GdipSetPenDashArray(pen.get(), dashes, 3);
  GdipSetPenLineCap197819(pen.get(), LineCapRound, LineCapSquare, DashCapRound);
  GdipSetPenLineJoin(pen.get(), LineJoinBevel);
  GdipDrawPath(rec.g(), pen.get(), path);
  GdipDeletePath(path);

  std::uint32_t pixel = kRed;
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(1, 1, 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(&pixel),
                            &bitmap);
  GdipDrawImageRectI(rec.g(), asImage(bitmap), 5, 6, 7, 8);
  GdipDisposeImage(asImage(bitmap));
  GdipDrawImageRectRect(rec.g(), inner.image(), 0, 10, 4, -4, 0, 0, 2, 2, UnitPixel, nullptr,
                        nullptr, nullptr);
  GdipGraphicsClear(rec.g(), kWhite);

  const std::string text = dumpMetafile(rec.finish());
  for (const char* line : {
           "\nfillRectangle brush=linear(0 0 10 20 #ffff0000 #ff0000ff mode=1 wrap=0) ",
           "\nfillPath brush=pathgradient(center=#ff00ff00 at=(2 2) surround=[#ff0000ff] "
           "path=[M 0 0 L 6 0 L 0 6 Z]) path=[M 0 0 L 6 0 L 0 6 Z] fill=winding ",
           "\ndrawPath pen(#ff000000 w=1 dash=custom(2,1,0.5) cap=round/square/round "
           "join=bevel) ",
           "\ndrawImage image=bitmap(1x1 26200a) src=[0 0 1 1] dest=[5 6 7 8] "
           "transform=[1 0 0 1 0 0]\n",
           "\ndrawImage image=metafile(1 ops [0 0 2 2]) src=[0 0 2 2] dest=[0 10 4 -4] ",
           "\nclear #ffffffff\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

// A figure's fill and outline hold one path, and a run of operations one
// transform and one pen; whatever changes between two drawings with the same
// handles shows in the later operation and leaves the earlier as drawn.
TEST(Metafile, OperationsShareOnlyWhatIsUnchanged) {
  struct Handles {
    GpGraphics* g;
    GpPath* path;
    GpPen* pen;
    GpPathGradient* brush;
  };
  struct Case {
    const char* name;
    void (*change)(const Handles&);
    const char* before;  // in what was drawn first only, unless the same as after
    const char* after;   // in what was drawn second only
    bool samePen;
  };
  const Case cases[] = {
      {"point added", [](const Handles& h) { GdipAddPathLine(h.path, 6, 6, 9, 9); },
       "L 0 6 Z] fill=alternate", "L 0 6 Z M 6 6 L 9 9] fill=alternate", true},
      {"path redrawn the same",
       [](const Handles& h) {
         GdipResetPath(h.path);
         const GpPointF tri[3] = {{0, 0}, {6, 0}, {0, 6}};
         GdipAddPathPolygon(h.path, tri, 3);
       },
       "path=[M 0 0 L 6 0 L 0 6 Z]", "path=[M 0 0 L 6 0 L 0 6 Z]", true},
      {"transform",
       [](const Handles& h) {
         Matrix twice = makeMatrix(2, 0, 0, 2, 0, 0);
         GdipSetWorldTransform(h.g, twice.get());
       },
       "transform=[1 0 0 1 0 0]", "transform=[2 0 0 2 0 0]", true},
      {"pen colour", [](const Handles& h) { GdipSetPenColor(h.pen, kGreen); }, "pen(#ff000000 ",
       "pen(#ff00ff00 ", false},
      {"brush colours",
       [](const Handles& h) {
         INT one = 1;
         GdipSetPathGradientSurroundColorsWithCount(h.brush, &kGreen, &one);
       },
       "surround=[#ff0000ff]", "surround=[#ff00ff00]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording rec;
    Pen pen = makePen(kBlack, 1);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    const GpPointF tri[3] = {{0, 0}, {6, 0}, {0, 6}};
    GdipAddPathPolygon(path, tri, 3);
    GpPathGradient* brush = nullptr;
    GdipCreatePathGradientFromPath(path, &brush);
    INT one = 1;
    GdipSetPathGradientSurroundColorsWithCount(brush, &kBlue, &one);
    const Handles h{rec.g(), path, pen.get(), brush};
    for (int round = 0; round < 2; ++round) {
      GdipFillPath(rec.g(), asBrush(brush), path);
      GdipDrawPath(rec.g(), pen.get(), path);
      if (round == 0) c.change(h);
    }
    GdipDeletePath(path);
    GdipDeleteBrush(asBrush(brush));
    GpImage* image = rec.finish();
    const std::string text = dumpMetafile(image);
    std::vector<std::string> lines;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      lines.push_back(text.substr(at + 1, text.find('\n', at + 1) - at - 1));
    ASSERT_EQ(lines.size(), 5u) << text;  // four operations, then the final newline's empty rest
    const std::string first = lines[0] + '\n' + lines[1], second = lines[2] + '\n' + lines[3];
    EXPECT_NE(first.find(c.before), std::string::npos) << first;
    EXPECT_NE(second.find(c.after), std::string::npos) << second;
    if (std::string(c.before) != c.after) {
      EXPECT_EQ(first.find(c.after), std::string::npos) << first;
      EXPECT_EQ(second.find(c.before), std::string::npos) << second;
    }

    // The fill and the outline drawn after it hold one path, transform and pen.
    const auto& ops = asMetafile(image)->content->ops;
    const auto& fill = std::get<FillOp>(ops[2]);
    const auto& stroke = std::get<StrokeOp>(ops[3]);
    EXPECT_EQ(fill.path.view().points.data(), stroke.path.view().points.data());
    EXPECT_EQ(fill.state, stroke.state);
    EXPECT_EQ(stroke.pen == std::get<StrokeOp>(ops[1]).pen, c.samePen);
    // The first fill's path is the one its gradient was made from.
    const auto& firstFill = std::get<FillOp>(ops[0]);
    EXPECT_EQ(firstFill.path.view().points.data(),
              firstFill.brush.details().path.view().points.data());
  }
}

// Brushes made afresh for each figure share their pattern with the brush
// drawn before when it is the same, and keep their own when any part
// differs.
TEST(Metafile, FreshBrushesShareOnlyAnEqualPattern) {
  Recording rec;
  const GpRect bands[] = {{0, 0, 10, 20}, {0, 0, 10, 20}, {0, 0, 10, 21}, {0, 0, 10, 21}};
  const ARGB ends[] = {kBlue, kBlue, kBlue, kGreen};
  for (int i = 0; i < 4; ++i) {
    GpLineGradient* linear = nullptr;
    GdipCreateLineBrushFromRectI(&bands[i], kRed, ends[i], LinearGradientModeVertical, WrapModeTile,
                                 &linear);
    GdipFillRectangleI(rec.g(), asBrush(linear), 0, 0, 10, 20);
    GdipDeleteBrush(asBrush(linear));
  }
  GpImage* image = rec.finish();
  const std::string text = dumpMetafile(image);
  for (const char* brush :
       {"linear(0 0 10 20 #ffff0000 #ff0000ff ", "linear(0 0 10 21 #ffff0000 #ff0000ff ",
        "linear(0 0 10 21 #ffff0000 #ff00ff00 "})
    EXPECT_NE(text.find(brush), std::string::npos) << brush << "\nin\n" << text;
  const auto& ops = asMetafile(image)->content->ops;
  auto pattern = [&](int i) { return std::get<FillOp>(ops[i]).brush.more; };
  EXPECT_EQ(pattern(0), pattern(1));
  EXPECT_NE(pattern(1), pattern(2));
  EXPECT_NE(pattern(2), pattern(3));
}

}  // namespace

namespace {

using namespace gfxtest;

// Comments are kept by the metafile recorded into, travel with a picture
// drawn into another, and are ignored everywhere else.
TEST(MetafileComments, AreKeptInOrderAndGoWithANestedPicture) {
  const std::string first = "first", second = "second";
  const auto bytes = [](const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); };
  Recording inner;
  EXPECT_EQ(GdipComment(inner.g(), static_cast<UINT>(first.size()), bytes(first)), Ok);
  Brush red = makeSolid(kRed);
  GdipFillRectangleI(inner.g(), red.get(), 0, 0, 10, 10);
  GpImage* innerPicture = inner.finish();
  Recording outer;
  GdipDrawImageRectI(outer.g(), innerPicture, 0, 0, 10, 10);
  EXPECT_EQ(GdipComment(outer.g(), static_cast<UINT>(second.size()), bytes(second)), Ok);
  auto* picture = asMetafile(outer.finish());  // still owned by the recording
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->content->comments, (std::vector<std::string>{first, second}));
  EXPECT_TRUE(PixelNear(render(asImage(picture), 10, 10), 5, 5, kRed)) << "playback ignores them";
  EXPECT_EQ(GdipComment(nullptr, 1, bytes(first)), InvalidParameter);
}

}  // namespace
