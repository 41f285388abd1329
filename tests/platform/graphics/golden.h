// Golden-image comparison: a rendered raster against a reviewed PNG in
// golden/, within a tolerance per channel. A failure writes the actual
// image and a difference image into the working directory and names the
// worst pixel; OWPG_REGENERATE_GOLDEN=1 rewrites the golden instead.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/graphics/premultiply.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace gfxtest {

inline cairo_surface_t* toSurface(const Raster& r) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.width, r.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
          platform::graphics::premultiply(r.at(x, y));
    }
  cairo_surface_mark_dirty(s);
  return s;
}

inline Raster fromSurface(cairo_surface_t* s) {
  Raster r;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return r;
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
  return r;
}

inline void writePng(const Raster& r, const std::string& path) {
  cairo_surface_t* s = toSurface(r);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

inline ::testing::AssertionResult MatchesGolden(const Raster& actual, const std::string& name,
                                                int tolerance = 2) {
  const char* root = std::getenv("OWPG_SOURCE_DIR");
  if (root == nullptr) return ::testing::AssertionFailure() << "OWPG_SOURCE_DIR is not set";
  const std::string golden = std::string(root) + "/tests/platform/graphics/golden/" + name + ".png";
  const char* regen = std::getenv("OWPG_REGENERATE_GOLDEN");
  if (regen != nullptr && std::string(regen) == "1") {
    writePng(actual, golden);
    return ::testing::AssertionSuccess() << "regenerated " << golden;
  }
  cairo_surface_t* s = cairo_image_surface_create_from_png(golden.c_str());
  Raster expected = fromSurface(s);
  cairo_surface_destroy(s);
  if (expected.pixels.empty())
    return ::testing::AssertionFailure()
           << "cannot read " << golden << " (OWPG_REGENERATE_GOLDEN=1 makes it)";
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure() << name << ": size " << actual.width << "x"
                                         << actual.height << ", golden " << expected.width << "x"
                                         << expected.height;
  Raster diff{actual.width, actual.height, std::vector<std::uint32_t>(actual.pixels.size())};
  int worst = 0, worstX = 0, worstY = 0, bad = 0;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      ARGB a = actual.at(x, y), e = expected.at(x, y);
      int d = 0;
      for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xff) -
                                 static_cast<int>(e >> shift & 0xff)));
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

}  // namespace gfxtest
