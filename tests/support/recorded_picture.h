// SPDX-License-Identifier: MIT
// A finished recording shown in the tests' one vocabulary: ops() (the dump's
// operation lines), ops(call) (those of one call), dump(), header(),
// render() and at(). LoadedPicture shows an interpreter's picture through
// it; a test that records on its own hands its picture over the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/objects.h"

namespace wpgtest {

// The operation lines of a dump, its heading left out, and those of one call.
std::vector<std::string> dumpOps(const std::string& dump);
std::vector<std::string> opsOf(const std::vector<std::string>& ops, const std::string& call);

class RecordedPicture {
 public:
  RecordedPicture() = default;  // no picture
  explicit RecordedPicture(std::unique_ptr<platform::graphics::Metafile> picture);
  ~RecordedPicture();
  RecordedPicture(RecordedPicture&&) noexcept;
  RecordedPicture& operator=(RecordedPicture&&) noexcept;

  bool hasPicture() const { return picture_ != nullptr; }
  std::string dump() const;    // the whole dump; "no picture\n" without one
  std::string header() const;  // its first line
  const std::vector<std::string>& ops();
  std::vector<std::string> ops(const std::string& call);
  // The picture rendered into width x height over background (straight ARGB).
  std::vector<std::uint32_t> render(int width, int height,
                                    std::uint32_t background = 0xFFFFFFFF) const;
  // The picture written as SVG at width x height and drawn by an independent
  // renderer (rsvg-convert) over opaque white, as straight ARGB; empty when
  // either step fails. name keeps the test's files apart.
  std::vector<std::uint32_t> renderSvg(int width, int height, const std::string& name) const;
  // The pixel at picture coordinates (x, y) (the y axis already turned over)
  // of the picture rendered 1:1 over its bounds on white; 0 outside them.
  std::uint32_t at(int x, int y);

 private:
  std::unique_ptr<platform::graphics::Metafile> picture_;
  std::vector<std::string> ops_;
  bool opsRead_ = false;
  std::vector<std::uint32_t> pixels_;
  int originX_ = 0, originY_ = 0, width_ = 0, height_ = 0;
};

}  // namespace wpgtest
