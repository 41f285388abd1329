// SPDX-License-Identifier: MIT
#include "tests/support/pixels.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/graphics/premultiply.h"

namespace wpgtest {

std::string hex(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08x", static_cast<unsigned>(argb));
  return text;
}

int colorDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(
        d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return d;
}

::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  if (colorDistance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << hex(actual) << " differs from " << hex(expected) << " by more than " << tolerance;
}

::testing::AssertionResult PixelNear(const Raster& r, int x, int y, std::uint32_t expected,
                                     int tolerance) {
  if (r.pixels.empty()) return ::testing::AssertionFailure() << "nothing rendered";
  auto result = Near(r.at(x, y), expected, tolerance);
  if (!result)
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << "): " << result.message();
  return result;
}

Raster readPng(const std::string& path) {
  Raster r;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    r.width = cairo_image_surface_get_width(s);
    r.height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const bool rgb = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        if (rgb) p |= 0xff000000u;
        r.pixels.push_back(platform::graphics::unpremultiply(p));
      }
  }
  cairo_surface_destroy(s);
  return r;
}

void writePng(const Raster& r, const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.width, r.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
          platform::graphics::premultiply(r.at(x, y));
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

::testing::AssertionResult MatchesGolden(const Raster& actual, const std::string& golden,
                                         int tolerance) {
  const char* root = std::getenv("OWPG_SOURCE_DIR");
  if (root == nullptr) return ::testing::AssertionFailure() << "OWPG_SOURCE_DIR is not set";
  const std::string path = std::string(root) + "/" + golden;
  const char* regen = std::getenv("OWPG_REGENERATE_GOLDEN");
  if (regen != nullptr && std::string(regen) == "1") {
    writePng(actual, path);
    return ::testing::AssertionSuccess() << "regenerated " << path;
  }
  const Raster expected = readPng(path);
  if (expected.pixels.empty())
    return ::testing::AssertionFailure()
           << "cannot read " << path << " (OWPG_REGENERATE_GOLDEN=1 makes it)";
  std::string name = golden.substr(golden.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure()
           << name << ": size " << actual.width << "x" << actual.height << ", golden "
           << expected.width << "x" << expected.height;
  Raster diff{actual.width, actual.height, std::vector<std::uint32_t>(actual.pixels.size())};
  int worst = 0, worstX = 0, worstY = 0, bad = 0;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      const std::uint32_t a = actual.at(x, y), e = expected.at(x, y);
      const int d = colorDistance(a, e);
      if (d > tolerance) ++bad;
      if (d > worst) worst = d, worstX = x, worstY = y;
      // Red where the images differ beyond the tolerance, faint grey elsewhere.
      diff.pixels[static_cast<std::size_t>(y) * diff.width + x] =
          d > tolerance ? 0xffff0000 : 0xff000000 | (0xe0 + (e & 0xff) / 8) * 0x010101u;
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  writePng(actual, name + ".actual.png");
  writePng(diff, name + ".diff.png");
  return ::testing::AssertionFailure()
         << name << ": " << bad << " pixels differ by more than " << tolerance << "; worst ("
         << worstX << ", " << worstY << ") " << hex(actual.at(worstX, worstY)) << " vs golden "
         << hex(expected.at(worstX, worstY)) << "; wrote " << name << ".actual.png and " << name
         << ".diff.png";
}

}  // namespace wpgtest
