// SPDX-License-Identifier: MIT
// The SVG document and its elements for each kind of recorded operation,
// each placed where playback draws it.
#include "platform/svg/svg_writer.h"

#include "platform/cairo_path/scratch_path.h"
#include "platform/document/record_walk.h"
#include "platform/document/stroke_fold.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/stroke.h"
#include "platform/svg/svg_document.h"

namespace platform::graphics {
namespace {

using svg::appendNumber;
using svg::Document;
using svg::Paint;

class ContentWriter final : public document::RecordWalk {
 public:
  ContentWriter(Document& doc, int width, int height) : doc_(doc), width_(width), height_(height) {}

 private:
  void stroke(const StrokeOp& s, const Affine& m) override {
    const PenData& pen = *s.pen;
    const double scale = m.scale();
    const StrokeMetrics metrics = strokeMetrics(pen, scale);
    const double width = metrics.width;
    const std::vector<double>& dashes = metrics.dashes;

    // A similarity keeps the stroke's shape, so its path goes out in output
    // pixels like every other; any other transform stays on the element.
    const bool fold = document::strokeFolds(m, !dashes.empty());
    const double unit = fold ? scale : 1;
    std::string d;
    svg::appendPathData(d, s.path, fold ? m : Affine{});
    std::string number, transform;
    if (!fold) svg::appendMatrix(transform, m);
    XmlWriter& xml = doc_.xml;
    // Ends SVG cannot cap (a start unlike the end, triangles) are drawn as
    // playback draws them: flat ends, the caps filled over them, both in
    // one group laid down with the pen's alpha.
    const bool ownCaps = penNeedsOwnCaps(pen);
    const Paint paint{svg::colorHex(pen.color), (pen.color >> 24) / 255.0};
    if (ownCaps) {
      xml.open("g");
      if (!transform.empty()) xml.rawAttribute("transform", transform);
      if (paint.opacity < 1) {
        appendNumber(number, paint.opacity, 3);
        xml.rawAttribute("opacity", number);
        number.clear();
      }
      std::string caps = capsData(s, width, m, fold);
      if (!caps.empty()) {
        xml.open("path");
        xml.rawAttribute("d", caps);
        xml.rawAttribute("fill-rule", "nonzero");
        xml.rawAttribute("fill", paint.value);
        if (!s.state->antialias) xml.rawAttribute("shape-rendering", "crispEdges");
        xml.close();
      }
    }
    xml.open("path");
    xml.rawAttribute("d", d);
    if (!transform.empty() && !ownCaps) xml.rawAttribute("transform", transform);
    xml.rawAttribute("fill", "none");
    doc_.setPaint("stroke", ownCaps ? Paint{paint.value, 1} : paint);
    if (width * unit != 1) {
      appendNumber(number, width * unit, 3);
      xml.rawAttribute("stroke-width", number);
    }
    if (!dashes.empty()) {
      number.clear();
      for (double dash : dashes) {
        if (!number.empty()) number += ' ';
        appendNumber(number, dash * unit, 3);
      }
      xml.rawAttribute("stroke-dasharray", number);
    }
    // One cap for every end, as cairo strokes it.
    switch (ownCaps ? LineCapFlat : figureCap(pen, true)) {
      case LineCapSquare: xml.rawAttribute("stroke-linecap", "square"); break;
      case LineCapRound: xml.rawAttribute("stroke-linecap", "round"); break;
      default: break;
    }
    switch (pen.join) {
      case LineJoinBevel: xml.rawAttribute("stroke-linejoin", "bevel"); break;
      case LineJoinRound: xml.rawAttribute("stroke-linejoin", "round"); break;
      default:
        if (pen.miterLimit != kMiterLimit) {
          number.clear();
          appendNumber(number, pen.miterLimit, 3);
          xml.rawAttribute("stroke-miterlimit", number);
        }
        break;
    }
    if (!s.state->antialias) xml.rawAttribute("shape-rendering", "crispEdges");
    xml.close();
    if (ownCaps) xml.close();
  }

  // The cap shapes of the stroke's open figures (world units, width the
  // stroke's), in output pixels when folded, else in world units. Built
  // under the whole transform, so round caps are as finely curved as
  // playback makes them.
  static std::string capsData(const StrokeOp& s, double width, const Affine& m, bool fold) {
    std::string d;
    svg::appendCairoPathData(d, figureCapsPath(s.path, *s.pen, width, m, fold).get());
    return d;
  }

  void fill(const FillOp& f, const Affine& m) override {
    const PathView path = f.path;
    std::string d;
    svg::appendPathData(d, path, m);
    if (f.brush.kind == BrushKind::PathGradient) {
      doc_.fillPathGradient(path, d, f.brush, m, f.state->antialias);
      return;
    }
    const Paint paint = doc_.brushPaint(f.brush, m);
    if (!paint.visible()) return;
    XmlWriter& xml = doc_.xml;
    xml.open("path");
    xml.rawAttribute("d", d);
    if (path.fillMode == FillModeWinding) xml.rawAttribute("fill-rule", "nonzero");
    doc_.setPaint("fill", paint);
    if (!f.state->antialias) xml.rawAttribute("shape-rendering", "crispEdges");
    xml.close();
  }

  void text(const TextOp& t, const Affine& m) override { doc_.writeText(t, m); }

  void bitmap(const BitmapSnapshot& bitmap, const GpRectF& src, const GpRectF& dest,
              InterpolationMode interpolation, const Affine& m) override {
    doc_.writeBitmap(bitmap, src, dest, interpolation, m);
  }

  // An embedded picture: a group clipped to its source rectangle.
  void beginPicture(const GpRectF& src, const Affine& inner) override {
    std::string clip;
    svg::appendRectData(clip, src, inner);
    doc_.openClippedGroup(clip);
  }
  void endPicture() override { doc_.xml.close(); }

  // Inside an embedded picture its group's clip bounds the rectangle.
  void clear(const ClearOp& c) override {
    XmlWriter& xml = doc_.xml;
    xml.open("rect");
    xml.rawAttribute("width", std::to_string(width_));
    xml.rawAttribute("height", std::to_string(height_));
    doc_.setPaint("fill", Paint{svg::colorHex(c.color), (c.color >> 24) / 255.0});
    xml.close();
  }

  Document& doc_;
  int width_, height_;
};

}  // namespace

bool writeSvg(GpImage* image, int width, int height, const SvgOptions& options,
              const XmlSink& sink) {
  if (image == nullptr || width <= 0 || height <= 0 || !sink) return false;
  XmlWriter xml(sink);
  xml.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  xml.open("svg");
  xml.rawAttribute("xmlns", "http://www.w3.org/2000/svg");
  xml.rawAttribute("xmlns:xlink", "http://www.w3.org/1999/xlink");
  xml.rawAttribute("version", "1.1");
  const std::string w = std::to_string(width), h = std::to_string(height);
  xml.rawAttribute("width", w);
  xml.rawAttribute("height", h);
  xml.rawAttribute("viewBox", "0 0 " + w + ' ' + h);
  // The rules the recorded pictures use most: elements state only the
  // exceptions.
  xml.rawAttribute("fill-rule", "evenodd");
  std::string limit;
  appendNumber(limit, kMiterLimit, 3);
  xml.rawAttribute("stroke-miterlimit", limit);
  Document doc(xml, options);
  if ((options.background >> 24) != 0) {
    xml.open("rect");
    xml.rawAttribute("width", w);
    xml.rawAttribute("height", h);
    doc.setPaint("fill",
                 Paint{svg::colorHex(options.background), (options.background >> 24) / 255.0});
    xml.close();
  }
  ContentWriter(doc, width, height).walkImage(image, width, height, options.placement);
  return xml.finish();
}

}  // namespace platform::graphics
