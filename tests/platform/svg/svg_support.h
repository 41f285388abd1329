// SPDX-License-Identifier: MIT
// Helpers for SVG writer tests: the document of a picture, well-formedness
// by xmllint, and a rendering of the document by an independent renderer
// (rsvg-convert) compared with playback's own raster.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/svg/svg_writer.h"
#include "tests/platform/graphics/picture_helpers.h"
#include "tests/support/wpg_builder.h"

namespace gfxtest {

inline Path makePath() {
  GpPath* p = nullptr;
  EXPECT_EQ(GdipCreatePath(FillModeAlternate, &p), Ok);
  return Path(p);
}

inline Brush makeHatch(HatchStyle style, ARGB fore, ARGB back) {
  GpHatch* b = nullptr;
  EXPECT_EQ(GdipCreateHatchBrush(style, fore, back, &b), Ok);
  return Brush(asBrush(b));
}

// Draws text (UTF-16) at (x, y) in the generic sans-serif family at size
// pixels; Ok or the first failing status.
inline Status drawSansText(GpGraphics* g, const std::u16string& text, float x, float y, float size,
                           INT style, ARGB color) {
  GpFontFamily* f = nullptr;
  Status status = GdipGetGenericFontFamilySansSerif(&f);
  if (status != Ok) return status;
  FontFamily family(f);
  GpFont* raw = nullptr;
  status = GdipCreateFont(family.get(), size, style, UnitPixel, &raw);
  if (status != Ok) return status;
  Font font(raw);
  Brush ink = makeSolid(color);
  const GpRectF at{x, y, 0, 0};
  return GdipDrawString(g, reinterpret_cast<const WCHAR16*>(text.c_str()), -1, font.get(), &at,
                        nullptr, ink.get());
}

inline std::string svgOf(GpImage* image, int width, int height, SvgOptions options = {}) {
  std::string out;
  const bool ok = writeSvg(image, width, height, options, [&out](const char* data, std::size_t n) {
    out.append(data, n);
    return true;
  });
  EXPECT_TRUE(ok);
  return out;
}

inline std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

inline std::string writeText(const std::string& text, const std::string& name) {
  const std::string path = wpgtest::tempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// True when xmllint accepts the document.
inline bool wellFormed(const std::string& svg, const std::string& name) {
  const std::string path = writeText(svg, name + ".svg");
  return std::system(("xmllint --noout '" + path + "'").c_str()) == 0;
}

inline Raster readPngRaster(const std::string& path) {
  Raster r;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return r;
  image.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
  std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return r;
  }
  r.width = static_cast<int>(image.width);
  r.height = static_cast<int>(image.height);
  r.pixels = std::move(pixels);
  return r;
}

inline void writePngRaster(const Raster& r, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(r.width);
  image.height = static_cast<png_uint_32>(r.height);
  image.format = PNG_FORMAT_BGRA;
  png_image_write_to_file(&image, path.c_str(), 0, r.pixels.data(), 0, nullptr);
}

// The document as rsvg-convert draws it at width x height over white.
inline Raster rsvgRender(const std::string& svg, int width, int height, const std::string& name) {
  const std::string in = writeText(svg, name + ".svg");
  const std::string out = wpgtest::tempDir() + "/" + name + ".rsvg.png";
  std::remove(out.c_str());
  const std::string command = "rsvg-convert -b white -w " + std::to_string(width) + " -h " +
                              std::to_string(height) + " -o '" + out + "' '" + in + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return readPngRaster(out);
}

// The same picture in two renderings: every channel of every pixel within
// tolerance (what antialiasing by two rasterisers needs). On failure both
// images and their difference are kept beside the test's files and named.
// Per channel: shapes, images and gradients antialias alike in both
// renderers; glyph edges differ a little more (each renderer flattens and
// covers the outlines its own way); a path gradient's fan approximates the
// mesh's colour field piece by piece, with its seams covered by strokes.
constexpr int kShapes = 8, kGlyphs = 16, kFan = 32;

inline ::testing::AssertionResult LooksAlike(const Raster& actual, const Raster& expected,
                                             const std::string& name, int tolerance) {
  if (actual.width != expected.width || actual.height != expected.height || actual.pixels.empty())
    return ::testing::AssertionFailure()
           << name << ": the SVG rendered at " << actual.width << " x " << actual.height << ", not "
           << expected.width << " x " << expected.height;
  Raster diff{expected.width, expected.height, std::vector<std::uint32_t>(expected.pixels.size())};
  std::size_t over = 0;
  int worst = 0, worstX = 0, worstY = 0;
  double sum = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const ARGB a = actual.at(x, y), e = expected.at(x, y);
      int d = 0;
      for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(int(a >> shift & 0xff) - int(e >> shift & 0xff)));
      sum += d;
      if (d > tolerance) ++over;
      if (d > worst) worst = d, worstX = x, worstY = y;
      const auto v = static_cast<std::uint32_t>(std::min(255, d * 4));
      diff.pixels[static_cast<std::size_t>(y) * expected.width + x] =
          0xff000000u | v << 16 | v << 8 | v;
    }
  }
  if (over == 0) return ::testing::AssertionSuccess();
  const std::string base = wpgtest::tempDir() + "/" + name;
  writePngRaster(actual, base + ".actual.png");
  writePngRaster(expected, base + ".expected.png");
  writePngRaster(diff, base + ".diff.png");
  return ::testing::AssertionFailure()
         << name << ": " << over << " pixels differ by more than " << tolerance << "; worst "
         << worst << " at (" << worstX << ", " << worstY << "): " << hex(actual.at(worstX, worstY))
         << " against " << hex(expected.at(worstX, worstY)) << "; mean "
         << sum / double(expected.pixels.size()) << "; images in " << base
         << ".{actual,expected,diff}.png";
}

}  // namespace gfxtest
