// SPDX-License-Identifier: MIT
// What the parts of the PDF writer share: the file, the content stream
// being written with the graphics state it has set, and the resources
// (alpha states, patterns, shadings, images, fonts) each made once and
// named on the page. Content is written in output pixels, y down: the page
// stream starts by mapping them onto the page's points.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/brush.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/record.h"
#include "platform/pdf/pdf_file.h"

namespace platform::graphics::pdf {

class Document {
 public:
  Document(PdfFile& file, int width, int height);

  PdfFile& file;
  const int width, height;
  std::string content;  // the page's content stream, what is not yet written of it
  // Writes out what content holds, once it is large, as one more stream of
  // the page's contents: a picture of a million figures is never one string
  // in memory. Only between operations.
  void flushContent(bool always = false);
  const std::vector<int>& contentStreams() const { return contentStreams_; }

  // Graphics state operators, written only when they change what is set.
  void setFillColor(ARGB color);    // its alpha too
  void setStrokeColor(ARGB color);  // its alpha too
  void setFillAlpha(unsigned alpha);
  void setStrokeAlpha(unsigned alpha);
  void setLineWidth(double width);
  void setLineCap(int cap);
  void setLineJoin(int join);
  void setMiterLimit(double limit);
  void setDash(const std::string& dash);  // "[a b] 0 d" or "" for solid
  void save();
  void restore();
  // Content written between these two goes into a transparency group laid
  // down with alpha; the caller swaps content out and back around them.
  void beginGroup();
  void endGroup(const std::string& groupContent, unsigned alpha);

  // Fills the path given as operators in output pixels (toDevice maps the
  // brush's user space there), by the even-odd rule unless winding; bounds
  // (x0, y0, x1, y1, output pixels) hold the path, for gradients' extent.
  void fill(const std::string& pathOps, bool winding, const BrushData& brush,
            const Affine& toDevice, const double bounds[4]);

  void writeText(const TextOp& op, const Affine& toDevice);
  // The part src (bitmap pixels) of bitmap mapped onto dest (user space of
  // toDevice).
  void writeBitmap(const BitmapSnapshot& bitmap, const GpRectF& src, const GpRectF& dest,
                   InterpolationMode interpolation, const Affine& toDevice);

  // The page's resource dictionary, once everything is written.
  std::string resources() const;
  // Writes what is held back to the end (fonts); false when out of memory.
  void finishResources();

 private:
  struct State {
    std::uint32_t fill = 0, stroke = 0;  // RGB, or kUnknown
    unsigned fillAlpha = 255, strokeAlpha = 255;
    double width = 1, miter = 10;
    int cap = 0, join = 0;
    std::string dash;
  };

  std::string alphaState(unsigned alpha, bool stroke);
  std::string hatchPattern(const BrushData& brush);
  void fillLinear(const BrushData& brush, const Affine& toDevice, const double bounds[4]);
  void fillPathGradient(const BrushData& brush, const Affine& toDevice);
  // An ExtGState whose soft mask is the grey shading painted over the page
  // (in output pixels, after the operators before).
  std::string softMask(const std::string& shading, const std::string& before);
  std::string imageObject(const BitmapSnapshot& bitmap, int x, int y, int w, int h,
                          bool interpolate);

  State state_;
  std::vector<State> saved_;
  std::vector<int> contentStreams_;

  int nextName_ = 0;
  // Named resources by kind: name (without the slash) to object number.
  std::map<std::string, int> extGStates_, patterns_, shadings_, xObjects_, fonts_;
  std::unordered_map<unsigned, std::string> fillAlphas_, strokeAlphas_;
  std::unordered_map<std::string, std::string> hatches_, images_, shadingBodies_, masks_;
  std::unordered_map<std::string, int> functions_;

 public:
  // Invisible text: characters mapped to one-byte codes of Type 3 fonts
  // whose glyphs draw nothing, with the map back to Unicode.
  struct TextFont {
    int object = 0;
    std::string name;
    std::vector<char32_t> chars;  // by code
  };

 private:
  std::unordered_map<char32_t, std::pair<std::size_t, unsigned char>> codes_;
  std::vector<TextFont> textFonts_;
  std::string newName(char prefix);
  void showInvisibleLine(const std::string& utf8, double width);
};

}  // namespace platform::graphics::pdf
