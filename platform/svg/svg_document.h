// SPDX-License-Identifier: MIT
// What the parts of the SVG writer share: the document being written, its
// ids and definitions made once, and the formatting of numbers, colours,
// transforms and path data. Coordinates are written in output pixels
// wherever the geometry allows, so that device-locked hatches line up and
// definitions can be shared between elements.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/document/decimal.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/record.h"
#include "platform/svg/svg_writer.h"

typedef struct cairo_path cairo_path_t;

namespace platform::graphics::svg {

// Decimals of output-pixel coordinates: a hundredth of a pixel is below
// what any rasteriser resolves.
constexpr int kPixelDecimals = 2;

inline void appendNumber(std::string& out, double value, int decimals = kPixelDecimals) {
  document::appendNumber(out, value, decimals);
}
// A transform's entries in full (they scale world units, which may be small).
void appendMatrix(std::string& out, const Affine& m);
// "#rrggbb" of a colour; its alpha goes to an opacity attribute.
std::string colorHex(ARGB color);
// Path data in output pixels, as short as it reads: a hundredth of a pixel,
// relative segments after each absolute start, repeated commands left out.
class PathDataWriter {
 public:
  explicit PathDataWriter(std::string& out) : out_(out) {}
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void close();

 private:
  void command(char c);
  void number(long long units);

  std::string& out_;
  long long cx_ = 0, cy_ = 0, sx_ = 0, sy_ = 0;  // current point, figure start
  char last_ = 0;
  bool needSeparator_ = false;
};

// Path data of path with every point mapped through m.
void appendPathData(std::string& out, PathView path, const Affine& m);
// Path data of a path cairo gives back (cairo_copy_path), in output pixels.
void appendCairoPathData(std::string& out, const cairo_path_t* path);
// A closed polygon of a rectangle mapped through m.
void appendRectData(std::string& out, const GpRectF& rect, const Affine& m);

// A fill or stroke paint: a colour or a reference to a definition.
struct Paint {
  std::string value = "none";  // "#rrggbb" or "url(#id)"
  double opacity = 1;
  bool visible() const { return value != "none" && opacity > 0; }
};

class Document {
 public:
  Document(XmlWriter& writer, const SvgOptions& opts) : xml(writer), options(opts) {}

  XmlWriter& xml;
  const SvgOptions& options;

  std::string newId(char prefix);
  // Sets fill or stroke (name) and its opacity on the element just opened.
  void setPaint(const char* name, const Paint& paint);
  // Opens a group clipped to the shape given as path data in output pixels
  // (its edge antialiased or not); the caller closes it.
  void openClippedGroup(const std::string& clipPathData, const char* clipRule = nullptr,
                        bool antialias = true);

  // The paint of brush for an element whose coordinates are in the user
  // space that toDevice maps to output pixels; writes the definitions it
  // needs first. Path gradients are not a paint (see fillPathGradient).
  Paint brushPaint(const BrushData& brush, const Affine& toDevice);

  // Fills path (through toDevice; pathData is it in output pixels) with a
  // path gradient: a solid fill when it has one colour, else its fan of
  // triangles, each shaded by a linear gradient, masked by the path.
  void fillPathGradient(PathView path, const std::string& pathData, const BrushData& brush,
                        const Affine& toDevice, bool antialias);

  void writeText(const TextOp& op, const Affine& toDevice);
  // The part src (bitmap pixels) of bitmap mapped onto dest (user space of
  // toDevice).
  void writeBitmap(const BitmapSnapshot& bitmap, const GpRectF& src, const GpRectF& dest,
                   InterpolationMode interpolation, const Affine& toDevice);

 private:
  std::string hatchPattern(const BrushData& brush);
  std::string linearGradient(const BrushData& brush, const Affine& toDevice);

  std::uint64_t nextId_ = 0;
  // Definitions made once: hatch patterns by style and colours, gradients
  // by their whole serialised body.
  std::unordered_map<std::string, std::string> hatches_;
  std::unordered_map<std::string, std::string> gradients_;
};

}  // namespace platform::graphics::svg
