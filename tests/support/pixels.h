// SPDX-License-Identifier: MIT
// Pixels in test messages and comparisons: every failure names the pixel
// and both colours. MatchesGolden compares a raster with a reviewed PNG
// within a tolerance per channel; a failure writes the actual image and a
// difference image into the working directory and names the worst pixel,
// and OWPG_REGENERATE_GOLDEN=1 rewrites the golden instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace wpgtest {

// "#aarrggbb", as the dump writes colours.
std::string hex(std::uint32_t argb);

// The largest difference of the four channels of two ARGB values.
int colorDistance(std::uint32_t a, std::uint32_t b);

// True when two colours differ by at most tolerance in every channel.
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance = 8) {
  return colorDistance(a, b) <= tolerance;
}

// The pixel at (x, y) of rows of width pixels, top row first. A point off
// the raster throws, so a wrong size fails the test instead of reading past
// the block.
inline std::uint32_t pixelAt(std::span<const std::uint32_t> pixels, long width, long x, long y) {
  if (x < 0 || y < 0 || x >= width) throw std::out_of_range("pixel outside the raster");
  const auto i =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  if (i >= pixels.size()) throw std::out_of_range("pixel outside the raster");
  return pixels[i];
}

// A rendered raster of straight ARGB pixels, rows top first.
struct Raster {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixelAt(pixels, width, x, y); }
};

// Each channel of actual within tolerance of expected.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);

// Pixel (x, y) of r within tolerance of expected.
::testing::AssertionResult PixelNear(const Raster& r, int x, int y, std::uint32_t expected,
                                     int tolerance = 2);

// A PNG read into straight ARGB; empty when it cannot be read.
Raster readPng(const std::string& path);
void writePng(const Raster& r, const std::string& path);

// actual against the PNG at golden (a path from the top of the tree).
::testing::AssertionResult MatchesGolden(const Raster& actual, const std::string& golden,
                                         int tolerance = 2);

}  // namespace wpgtest
