// SPDX-License-Identifier: MIT
// The SVG document and its walk over the recorded operations: one visitor
// case per kind of operation, each placing its element where playback draws
// it (the operation's transform after the picture's mapping to the output).
#include "platform/svg/svg_writer.h"

#include <cmath>
#include <numbers>
#include <variant>

#include "platform/graphics/image.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/overloaded.h"
#include "platform/graphics/stroke.h"
#include "platform/svg/svg_document.h"

namespace platform::graphics {
namespace {

using svg::appendNumber;
using svg::Document;
using svg::Paint;

// Cap shapes added to cr's current path, which round caps' arcs then follow
// as finely as under playback.
class CairoCapOutline final : public CapOutline {
 public:
  explicit CairoCapOutline(cairo_t* cr) : cr_(cr) {}
  void moveTo(double x, double y) override { cairo_move_to(cr_, x, y); }
  void lineTo(double x, double y) override { cairo_line_to(cr_, x, y); }
  void close() override { cairo_close_path(cr_); }
  void circle(double cx, double cy, double r) override {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
  }

 private:
  cairo_t* cr_;
};

class ContentWriter {
 public:
  ContentWriter(Document& doc, int width, int height) : doc_(doc), width_(width), height_(height) {}

  void write(const MetafileContent& content, const Affine& base, int depth) {
    for (const Op& op : content.ops) {
      std::visit(Overloaded{
                     [&](const StrokeOp& s) { stroke(s, base); },
                     [&](const FillOp& f) { fill(f, base); },
                     [&](const TextOp& t) { text(t, base); },
                     [&](const ImageOp& i) { image(i, base, depth); },
                     [&](const ClearOp& c) { clear(c); },
                 },
                 op);
    }
  }

 private:
  // The operation's world-to-output transform; false when it is flat.
  static bool toDevice(const RenderState& state, const Affine& base, Affine& m) {
    m = base.after(state.transform);
    return m.isInvertible();
  }

  void stroke(const StrokeOp& s, const Affine& base) {
    Affine m;
    const PenData& pen = *s.pen;
    if ((pen.color >> 24) == 0 || s.path.view().points.empty() || !toDevice(*s.state, base, m))
      return;
    const double scale = m.scale();
    const StrokeMetrics metrics = strokeMetrics(pen, scale);
    const double width = metrics.width;
    const std::vector<double>& dashes = metrics.dashes;

    // A similarity keeps the stroke's shape, so its path goes out in output
    // pixels like every other; any other transform stays on the element.
    // Dashes are measured along the path in world units, so a transform
    // that stretches one way a little more than the other shifts them along
    // a long line: dashed strokes fold only under an exact similarity.
    const bool fold = svg::isSimilarity(m) && (dashes.empty() || svg::isExactSimilarity(m));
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
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    cairo_set_matrix(cr, &matrix);
    CairoCapOutline caps(cr);
    appendFigureCaps(caps, s.path, *s.pen, width);
    if (fold) cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    std::string d;
    svg::appendCairoPathData(d, path, Affine{});
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return d;
  }

  void fill(const FillOp& f, const Affine& base) {
    Affine m;
    const PathView path = f.path;
    if (path.points.empty() || !toDevice(*f.state, base, m)) return;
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

  void text(const TextOp& t, const Affine& base) {
    Affine m;
    if (t.run == nullptr || !toDevice(*t.state, base, m)) return;
    doc_.writeText(t, m);
  }

  void image(const ImageOp& i, const Affine& base, int depth) {
    Affine m;
    if (!toDevice(*i.state, base, m)) return;
    std::visit(Overloaded{
                   [&](const std::shared_ptr<const BitmapSnapshot>& bitmap) {
                     doc_.writeBitmap(*bitmap, i.src(), i.dest(), i.state->interpolation, m);
                   },
                   [&](const std::shared_ptr<const MetafileContent>& metafile) {
                     picture(*metafile, i.src(), i.dest(), m, depth);
                   },
               },
               i.source);
  }

  // An embedded picture: a group clipped to its source rectangle.
  void picture(const MetafileContent& content, const GpRectF& src, const GpRectF& dest,
               const Affine& m, int depth) {
    if (depth >= kMaxPictureNesting) return;
    if (src.Width == 0 || src.Height == 0 || dest.Width == 0 || dest.Height == 0) return;
    const Affine inner = m.after(rectToRect(src, dest));
    if (!inner.isInvertible()) return;
    std::string clip;
    svg::appendRectData(clip, src, inner);
    doc_.openClippedGroup(clip);
    write(content, inner, depth + 1);
    doc_.xml.close();
  }

  // Clear paints the whole output; inside an embedded picture its group's
  // clip bounds it.
  void clear(const ClearOp& c) {
    if ((c.color >> 24) == 0) return;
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
  const GpRectF canvas = options.placement.Width > 0 && options.placement.Height > 0
                             ? options.placement
                             : GpRectF{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)};
  if (GpBitmap* b = asBitmap(image)) {
    auto snap = snapshotBitmap(*b);
    const GpRectF src{0, 0, static_cast<REAL>(b->width), static_cast<REAL>(b->height)};
    if (snap) doc.writeBitmap(*snap, src, canvas, InterpolationModeHighQuality, Affine{});
  } else if (GpMetafile* m = asMetafile(image)) {
    const GpRectF frame = m->content->frame();
    if (frame.Width > 0 && frame.Height > 0) {
      ContentWriter writer(doc, width, height);
      writer.write(*m->content, rectToRect(frame, canvas), 0);
    }
  }
  return xml.finish();
}

}  // namespace platform::graphics
