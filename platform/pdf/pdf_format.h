// SPDX-License-Identifier: MIT
// Numbers and path operators as the PDF writer writes them: coordinates in
// output pixels to a hundredth, everything else the shortest text that reads
// back as the same value; never printf, whose locale and speed both cost.
#pragma once

#include <string>

#include "platform/document/decimal.h"
#include "platform/graphics/affine.h"
#include "platform/graphics/path.h"

typedef struct cairo_path cairo_path_t;

namespace platform::graphics::pdf {

using document::appendNumber;
// The shortest text that reads back as value (as a float when it is one).
void appendExact(std::string& out, double value);
void appendExact(std::string& out, float value);
// "a b c d e f" of m in full, then " cm\n".
void appendConcat(std::string& out, const Affine& m);
// A colour channel (0-255) as a fraction of one.
void appendChannel(std::string& out, unsigned channel);

// Path construction operators. In output pixels (to a hundredth) unless
// exact, when the coordinates are world units written in full.
class PathOps {
 public:
  explicit PathOps(std::string& out, bool exact = false) : out_(out), exact_(exact) {}
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void close();
  bool empty() const { return !any_; }

 private:
  void pair(double x, double y);

  std::string& out_;
  bool exact_;
  bool any_ = false;
};

// The path mapped through m; false when it has no segment.
bool appendPath(std::string& out, PathView path, const Affine& m, bool exact = false);
// A path cairo gives back (cairo_copy_path), in output pixels.
bool appendCairoPath(std::string& out, const cairo_path_t* path);
// A closed polygon of a rectangle mapped through m.
void appendRect(std::string& out, const GpRectF& rect, const Affine& m);

// A PDF string literal of bytes, parentheses and backslashes escaped.
void appendLiteral(std::string& out, const std::string& bytes);

}  // namespace platform::graphics::pdf
