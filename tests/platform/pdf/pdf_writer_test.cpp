// SPDX-License-Identifier: MIT
// The PDF output: a file whose cross-reference table finds every object,
// written once; pages that pdftocairo draws as playback draws the raster,
// one picture per kind of operation and paint; words pdftotext finds; and
// the same bytes for the same picture.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/pdf/pdf_writer.h"
#include "tests/platform/svg/compared_pictures.h"
#include "tests/platform/svg/svg_support.h"

namespace {

using namespace gfxtest;

constexpr int kWidth = 200, kHeight = 150;

std::string pdfOf(GpImage* image, int width, int height, PdfOptions options = {}) {
  std::string out;
  const PdfResult result =
      writePdf(image, width, height, options, [&out](const char* data, std::size_t n) {
        out.append(data, n);
        return true;
      });
  EXPECT_EQ(result, PdfResult::Written);
  return out;
}

// The page as pdftocairo draws it at width x height over white.
Raster pdfRender(const std::string& pdf, int width, int height, const std::string& name) {
  const std::string in = writeText(pdf, name + ".pdf");
  const std::string out = wpgtest::tempDir() + "/" + name + ".pdf-page";
  std::remove((out + ".png").c_str());
  const std::string command = "pdftocairo -png -singlefile -scale-to-x " + std::to_string(width) +
                              " -scale-to-y " + std::to_string(height) + " '" + in + "' '" + out +
                              "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return readPngRaster(out + ".png");
}

std::string outputOf(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

Brush makeLinear(GpRect rect, ARGB a, ARGB b, LinearGradientMode mode, WrapMode wrap) {
  GpLineGradient* brush = nullptr;
  EXPECT_EQ(GdipCreateLineBrushFromRectI(&rect, a, b, mode, wrap, &brush), Ok);
  return Brush(asBrush(brush));
}

// A 2 x 2 bitmap, red and translucent green on top, blue and clear below.
GpImage* alphaBitmap(std::array<BYTE, 16>& bytes) {
  bytes = {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255, 0, 0, 0, 0};
  GpBitmap* raw = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB, bytes.data(), &raw), Ok);
  return asImage(raw);
}

void drawFills(GpGraphics* g) {
  Brush red = makeSolid(0xffc02020), glass = makeSolid(0x800000c0);
  GdipFillRectangle(g, red.get(), 10.5f, 10.25f, 80, 60);
  Path ellipse = makePath();
  GdipAddPathEllipse(ellipse.get(), 50, 30, 90, 70);
  GdipFillPath(g, glass.get(), ellipse.get());
  // A star, even-odd by default (its middle left empty), then winding.
  for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
    GpPath* p = nullptr;
    ASSERT_EQ(GdipCreatePath(mode, &p), Ok);
    Path path(p);
    const float cx = mode == FillModeWinding ? 160 : 100, cy = 110;
    std::vector<GpPointF> points;
    for (int i = 0; i < 5; ++i) {
      const double a = 3.14159265358979 * (0.5 + 0.8 * i);
      points.push_back({static_cast<REAL>(cx + 35 * std::cos(a)), static_cast<REAL>(cy - 35 * std::sin(a))});
    }
    GdipAddPathPolygon(p, points.data(), 5);
    GdipFillPath(g, red.get(), p);
  }
}

void drawDashedStrokes(GpGraphics* g) {
  const DashStyle dashes[] = {DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleSolid};
  for (int i = 0; i < 4; ++i) {
    Pen pen = makePen(i % 2 ? 0xff802020 : 0xc0206020, 3 + 2 * i);
    GdipSetPenDashStyle(pen.get(), dashes[i]);
    GdipSetPenLineJoin(pen.get(), i == 1 ? LineJoinRound : LineJoinMiter);
    const float y = 15 + 30 * i;
    const GpPointF zigzag[] = {{15, y}, {60, y + 15}, {105, y}, {150, y + 15}, {185, y + 2}};
    GdipDrawLines(g, pen.get(), zigzag, 5);
  }
  // Ends PDF cannot cap, with the pen's alpha over both.
  Pen mixed = makePen(0x990000c0, 8);
  GdipSetPenLineCap197819(mixed.get(), LineCapRound, LineCapTriangle, DashCapFlat);
  GdipDrawLine(g, mixed.get(), 170, 20, 170, 130);
  // Dashes under a transform that stretches one axis.
  Matrix stretch = makeMatrix(1, 0, 0, 0.5f, 0, 140);
  GdipSetWorldTransform(g, stretch.get());
  Pen pen = makePen(0xff000000, 3);
  GdipSetPenDashStyle(pen.get(), DashStyleDash);
  GdipDrawArc(g, pen.get(), 20, -10, 160, 20, 0, 180);
}

// Gradients past their rectangle, padded and reflected (repeats are
// checked at probes: their colour jumps by the whole range between two
// pixels, where two renderers may round either way).
void drawGradients(GpGraphics* g) {
  const WrapMode wraps[] = {WrapModeClamp, WrapModeTileFlipXY, WrapModeTileFlipX};
  const LinearGradientMode modes[] = {LinearGradientModeForwardDiagonal,
                                      LinearGradientModeForwardDiagonal,
                                      LinearGradientModeVertical};
  for (int k = 0; k < 3; ++k) {
    const int x = 5 + 48 * k;
    Brush b = makeLinear({x + 5, 10, 15, 15}, 0xffff0000, 0x800000ff, modes[k], wraps[k]);
    GdipFillRectangle(g, b.get(), x, 5, 44, 60);
  }
  // An angle under a turned and stretched world transform.
  GpMatrix* turn = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(1.2f, 0.4f, -0.3f, 0.9f, 60, 75, &turn), Ok);
  GdipSetWorldTransform(g, turn);
  GdipDeleteMatrix(turn);
  const GpRect rect{0, 0, 70, 40};
  GpLineGradient* raw = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRectWithAngleI(&rect, 0xff20a040, 0xfff0e000, 60, 0,
                                                  WrapModeTile, &raw),
            Ok);
  Brush b(asBrush(raw));
  GdipFillRectangle(g, b.get(), 0, 0, 70, 40);
}

void drawPathGradient(GpGraphics* g) {
  Path p = makePath();
  std::vector<GpPointF> points;
  for (int i = 0; i < 16; ++i) {
    const double a = 3.14159265358979 * i / 8;
    const float r = i % 2 == 0 ? 65 : 35;
    points.push_back({static_cast<REAL>(100 + r * std::cos(a)), static_cast<REAL>(75 + r * std::sin(a))});
  }
  GdipAddPathPolygon(p.get(), points.data(), static_cast<INT>(points.size()));
  GpPathGradient* raw = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(p.get(), &raw), Ok);
  Brush b(asBrush(raw));
  GdipSetPathGradientCenterColor(raw, 0xffffc000);
  std::vector<ARGB> surround;
  for (std::size_t k = 0; k < points.size(); ++k) surround.push_back(k % 2 ? 0xffc00000 : 0xff00a000);
  INT count = static_cast<INT>(surround.size());
  GdipSetPathGradientSurroundColorsWithCount(raw, surround.data(), &count);
  GdipFillPath(g, b.get(), p.get());
}

void drawHatches(GpGraphics* g) {
  const HatchStyle styles[] = {HatchStyleHorizontal, HatchStyleDiagonalCross, HatchStyle50Percent,
                               HatchStyleHorizontalBrick};
  for (int i = 0; i < 4; ++i) {
    Brush b = makeHatch(styles[i], i == 3 ? 0x80203080 : 0xff203080,
                        i == 2 ? 0x00000000 : 0xfff0e0a0);
    GdipFillRectangle(g, b.get(), 10.5f + 45 * i, 10, 40, 60);
    GdipFillRectangle(g, b.get(), 12 + 45 * i, 80, 37, 55);
  }
}

// A bitmap with alpha at its pixels, mirrored from a part, and an opaque
// one smoothed (smoothing translucent pixels differs between readers:
// playback smooths premultiplied pixels, PDF readers colour and alpha
// apart).
void drawBitmaps(GpGraphics* g) {
  std::array<BYTE, 16> bytes;
  GpImage* image = alphaBitmap(bytes);
  GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);
  GdipDrawImageRectI(g, image, 10, 10, 60, 60);
  // Mirrored, from the top row only.
  GdipDrawImageRectRect(g, image, 190, 80, -100, 60, 0, 0, 2, 1, UnitPixel, nullptr, nullptr,
                        nullptr);
  GdipDisposeImage(image);
  std::array<BYTE, 12> opaque = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 6, PixelFormat24bppRGB, opaque.data(), &raw), Ok);
  GdipSetInterpolationMode(g, InterpolationModeHighQuality);
  GdipDrawImageRectI(g, asImage(raw), 80, 10, 60, 60);
  GdipDisposeImage(asImage(raw));
}

struct Fixture {
  const char* name;
  std::function<void(GpGraphics*)> draw;
  int tolerance;
};

// Tolerances per channel as the SVG comparison has them; a path gradient
// is one mesh in PDF, which the reader divides its own way where the
// raster fills each triangle of the fan.
const Fixture kFixtures[] = {
    {"fills", drawFills, kShapes},
    {"dashed_strokes", drawDashedStrokes, kShapes},
    {"gradients", drawGradients, kShapes},
    {"path_gradient", drawPathGradient, kGlyphs},
    {"hatches", drawHatches, kShapes},
    {"bitmaps", drawBitmaps, kShapes},
    {"text", drawText, kGlyphs},
    {"nested", drawNested, kShapes},
};

class PdfRendering : public ::testing::TestWithParam<Fixture> {};

TEST_P(PdfRendering, LooksLikeTheRaster) {
  const Fixture& f = GetParam();
  Recording rec(kWidth, kHeight);
  f.draw(rec.g());
  GpImage* picture = rec.finish();
  // Twice the picture's own size as well: hatch cells stay one output
  // pixel, and every other error shows larger.
  for (int scale : {1, 2}) {
    const int w = kWidth * scale, h = kHeight * scale;
    const std::string name = std::string("pdf_") + f.name + "_x" + std::to_string(scale);
    EXPECT_TRUE(
        LooksAlike(pdfRender(pdfOf(picture, w, h), w, h, name), render(picture, w, h), name, f.tolerance));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PdfRendering, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& p) {
                           return std::string(p.param.name);
                         });

TEST(PdfWriter, ARepeatedGradientRepeatsItsPeriod) {
  Recording rec(kWidth, kHeight);
  Brush b = makeLinear({0, 0, 20, 10}, 0xffff0000, 0xff0000ff, LinearGradientModeHorizontal,
                       WrapModeTile);
  GdipFillRectangle(rec.g(), b.get(), 0, 0, 200, 150);
  GpImage* picture = rec.finish();
  const Raster expected = render(picture, kWidth, kHeight);
  const Raster actual = pdfRender(pdfOf(picture, kWidth, kHeight), kWidth, kHeight, "pdf_tiled");
  ASSERT_EQ(actual.width, kWidth);
  // Away from the jumps, at a quarter and three quarters of every period.
  for (int x = 5; x < kWidth; x += 10) {
    EXPECT_TRUE(PixelNear(actual, x, 70, expected.at(x, 70), kShapes));
  }
}

// A brush used by many fills is one resource: one shading for a gradient
// under one transform, one pattern and one tile for a hatch. A gradient of
// a tiny period tiled over a large figure is written for a bounded number
// of periods.
TEST(PdfWriter, AResourceIsWrittenOnceHoweverManyFillsUseIt) {
  Recording rec(kWidth, kHeight);
  Brush gradient = makeLinear({0, 0, 200, 150}, 0xffff0000, 0xff0000ff,
                              LinearGradientModeVertical, WrapModeClamp);
  Brush hatch = makeHatch(HatchStyleDiagonalCross, 0xff203080, 0xfff0e0a0);
  for (int i = 0; i < 40; ++i) {
    GdipFillRectangle(rec.g(), gradient.get(), 5.f * i, 10, 4, 60);
    GdipFillRectangle(rec.g(), hatch.get(), 5.f * i, 80, 4, 60);
  }
  Brush fine = makeLinear({0, 0, 1, 1}, 0xffff0000, 0xff0000ff, LinearGradientModeHorizontal,
                          WrapModeTile);
  GdipFillRectangle(rec.g(), fine.get(), -1e6f, 145, 2e6f, 5);
  const std::string pdf = pdfOf(rec.finish(), kWidth, kHeight);
  EXPECT_EQ(countOf(pdf, "/ShadingType 2"), 2u);
  EXPECT_EQ(countOf(pdf, "/PatternType 1"), 1u);
  EXPECT_EQ(countOf(pdf, "/Subtype /Image"), 1u);
  EXPECT_LT(pdf.size(), 100000u);
}

// A large picture's page is written in several content streams, which
// readers join into one.
TEST(PdfWriter, ALargePageIsSeveralStreamsThatDrawAsOne) {
  Recording rec(kWidth, kHeight);
  Brush colours[] = {makeSolid(0xffc02020), makeSolid(0x802040c0)};
  for (int i = 0; i < 90000; ++i) {
    const float x = static_cast<float>(i % 300) * 0.66f, y = static_cast<float>(i / 300) * 0.5f;
    GdipFillRectangle(rec.g(), colours[i % 2].get(), x + 0.125f, y + 0.25f, 1.5f, 1.25f);
  }
  GpImage* picture = rec.finish();
  const std::string pdf = pdfOf(picture, kWidth, kHeight);
  const std::size_t contents = pdf.find("/Contents [");
  ASSERT_NE(contents, std::string::npos);
  const std::string list = pdf.substr(contents, pdf.find(']', contents) - contents);
  EXPECT_GE(countOf(list, " 0 R"), 2u) << list;
  EXPECT_TRUE(LooksAlike(pdfRender(pdf, kWidth, kHeight, "pdf_large"), render(picture, kWidth, kHeight),
                         "pdf_large", kShapes));
}

// Every kind at once, so that the file holds objects of every kind.
GpImage* everything(Recording& rec) {
  drawHatches(rec.g());
  drawPathGradient(rec.g());
  drawGradients(rec.g());
  Matrix identity = makeMatrix(1, 0, 0, 1, 0, 0);
  GdipSetWorldTransform(rec.g(), identity.get());
  drawBitmaps(rec.g());
  drawText(rec.g());
  drawDashedStrokes(rec.g());
  return rec.finish();
}

TEST(PdfWriter, TheTableFindsEveryObjectWrittenOnceAndEveryReferenceResolves) {
  Recording rec(kWidth, kHeight);
  const std::string pdf = pdfOf(everything(rec), kWidth, kHeight);
  ASSERT_EQ(pdf.compare(0, 9, "%PDF-1.4\n"), 0);
  ASSERT_GE(pdf.size(), 6u);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  const std::size_t start = pdf.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t table = std::stoul(pdf.substr(start + 10));
  ASSERT_EQ(pdf.compare(table, 5, "xref\n"), 0);
  const std::size_t count = std::stoul(pdf.substr(table + 7));
  ASSERT_EQ(pdf.compare(table, 7, "xref\n0 "), 0);
  std::size_t at = pdf.find('\n', table + 5) + 1;
  EXPECT_EQ(pdf.substr(at, 20), "0000000000 65535 f \n");
  std::map<int, std::size_t> offsets;
  for (std::size_t n = 1; n < count; ++n) {
    const std::string entry = pdf.substr(at + 20 * n, 20);
    ASSERT_EQ(entry.size(), 20u);
    EXPECT_EQ(entry.substr(10), " 00000 n \n") << "object " << n << " is in use";
    offsets[static_cast<int>(n)] = std::stoul(entry.substr(0, 10));
  }
  EXPECT_NE(pdf.find("trailer\n<</Size " + std::to_string(count) + " /Root "), std::string::npos);
  // Each object where the table says, each header once.
  for (const auto& [n, offset] : offsets) {
    const std::string header = std::to_string(n) + " 0 obj\n";
    EXPECT_EQ(pdf.compare(offset, header.size(), header), 0) << "object " << n;
    EXPECT_EQ(pdf.find('\n' + header, offset), std::string::npos) << "object " << n << " twice";
  }
  // Every stream as long as its dictionary says.
  std::size_t streams = 0;
  for (std::size_t s = pdf.find(">>\nstream\n"); s != std::string::npos;
       s = pdf.find(">>\nstream\n", s + 1)) {
    const std::size_t length = pdf.rfind("/Length ", s);
    ASSERT_NE(length, std::string::npos);
    const std::size_t bytes = std::stoul(pdf.substr(length + 8));
    EXPECT_EQ(pdf.compare(s + 10 + bytes, 11, "\nendstream\n"), 0) << "stream at " << s;
    ++streams;
  }
  EXPECT_GT(streams, 5u);
  // Every reference names an object of the table (streams' bytes aside:
  // deflated data never holds " 0 R" by design, but may by chance).
  std::string dictionaries;
  for (std::size_t from = 0;;) {
    const std::size_t s = pdf.find("stream\n", from);
    dictionaries += pdf.substr(from, s == std::string::npos ? std::string::npos : s - from);
    if (s == std::string::npos) break;
    from = pdf.find("\nendstream\n", s);
    if (from == std::string::npos) break;
    from += 11;
  }
  std::size_t references = 0;
  for (std::size_t r = dictionaries.find(" 0 R"); r != std::string::npos;
       r = dictionaries.find(" 0 R", r + 1)) {
    std::size_t digits = r;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(dictionaries[digits - 1]))) --digits;
    const int n = std::stoi(dictionaries.substr(digits, r - digits));
    EXPECT_TRUE(offsets.count(n)) << "a reference to object " << n;
    ++references;
  }
  EXPECT_GT(references, 10u);
  // And a reader of its own agrees.
  const std::string path = writeText(pdf, "pdf_structure.pdf");
  const std::string info = outputOf("pdfinfo '" + path + "' 2>&1");
  EXPECT_NE(info.find("Page size:       200 x 150 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Producer:        owpg"), std::string::npos) << info;
  EXPECT_EQ(info.find("Syntax"), std::string::npos) << info;
}

TEST(PdfWriter, TextIsFoundWhereItIsDrawn) {
  Recording rec(kWidth, kHeight);
  drawText(rec.g());
  ASSERT_EQ(drawSansText(rec.g(), u"Grüße, ½ €", 10, 100, 20, 0, 0xff000000), Ok);
  const std::string path = writeText(pdfOf(rec.finish(), kWidth, kHeight), "pdf_text.pdf");
  const std::string words = outputOf("pdftotext '" + path + "' -");
  EXPECT_NE(words.find("Shapes"), std::string::npos) << words;
  EXPECT_NE(words.find("of it"), std::string::npos) << words;
  EXPECT_NE(words.find("Grüße, ½ €"), std::string::npos) << words;
  // Found where it shows: the first word's box lies over its ink.
  const std::string boxes = outputOf("pdftotext -bbox '" + path + "' -");
  const std::size_t word = boxes.find(">Shapes<");
  ASSERT_NE(word, std::string::npos) << boxes;
  const std::size_t line = boxes.rfind("<word", word);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(std::sscanf(boxes.c_str() + line, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                        &x0, &y0, &x1, &y1),
            4)
      << boxes.substr(line, 80);
  EXPECT_NEAR(x0, 11, 3);
  EXPECT_NEAR(x1, 105, 12);
  EXPECT_LT(y0, 30);
  EXPECT_GT(y1, 25);
}

TEST(PdfWriter, TheSamePictureGivesTheSameBytesWithTheDateAsked) {
  Recording rec(kWidth, kHeight);
  GpImage* picture = everything(rec);
  PdfOptions options;
  options.creationDate = "20231114221320Z";
  const std::string first = pdfOf(picture, kWidth, kHeight, options);
  EXPECT_EQ(pdfOf(picture, kWidth, kHeight, options), first);
  EXPECT_NE(first.find("/CreationDate (20231114221320Z)"), std::string::npos);
  EXPECT_EQ(pdfOf(picture, kWidth, kHeight).find("/CreationDate"), std::string::npos);
}

TEST(PdfWriter, StopsWhenAskedBetweenOperations) {
  Recording rec(kWidth, kHeight);
  drawFills(rec.g());
  GpImage* picture = rec.finish();
  int asked = 0;
  PdfOptions options;
  options.stop = [&asked] { return ++asked > 2; };
  std::string out;
  EXPECT_EQ(writePdf(picture, kWidth, kHeight, options,
                     [&out](const char* data, std::size_t n) {
                       out.append(data, n);
                       return true;
                     }),
            PdfResult::Stopped);
  EXPECT_EQ(asked, 3) << "asked before each operation, not again once stopped";
  // A sink that refuses is a failure, as are unusable arguments.
  options.stop = {};
  EXPECT_EQ(writePdf(picture, kWidth, kHeight, options,
                     [](const char*, std::size_t) { return false; }),
            PdfResult::Failed);
  EXPECT_EQ(writePdf(picture, 0, kHeight, options, [](const char*, std::size_t) { return true; }),
            PdfResult::Failed);
  EXPECT_EQ(writePdf(nullptr, kWidth, kHeight, options,
                     [](const char*, std::size_t) { return true; }),
            PdfResult::Failed);
}

}  // namespace
