// SPDX-License-Identifier: MIT
// The PDF page and its walk over the recorded operations: one visitor case
// per kind of operation, each placing its marks where playback draws them
// (the operation's transform after the picture's mapping to the output).
#include "platform/pdf/pdf_writer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/graphics/image.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/overloaded.h"
#include "platform/graphics/stroke.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_format.h"

namespace platform::graphics {
namespace {

using pdf::Document;

bool similarWithin(const Affine& m, double relative) {
  const double a = std::hypot(m.m11, m.m12), b = std::hypot(m.m21, m.m22);
  const double dot = m.m11 * m.m21 + m.m12 * m.m22;
  return std::fabs(a - b) <= relative * std::max(a, b) && std::fabs(dot) <= relative * a * b;
}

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
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr_);
  }

 private:
  cairo_t* cr_;
};

class ContentWriter {
 public:
  ContentWriter(Document& doc, const std::function<bool()>& stop) : doc_(doc), stop_(stop) {}

  bool stopped() const { return stopped_; }

  void write(const MetafileContent& content, const Affine& base, int depth) {
    for (const Op& op : content.ops) {
      if (shouldStop()) return;
      std::visit(Overloaded{
                     [&](const StrokeOp& s) { stroke(s, base); },
                     [&](const FillOp& f) { fill(f, base); },
                     [&](const TextOp& t) { text(t, base); },
                     [&](const ImageOp& i) { image(i, base, depth); },
                     [&](const ClearOp& c) { clear(c); },
                 },
                 op);
      doc_.flushContent();
    }
  }

 private:
  bool shouldStop() {
    if (!stopped_ && stop_) stopped_ = stop_();
    return stopped_;
  }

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
    // A similarity keeps the stroke's shape, so its path goes out in output
    // pixels like every other; under any other transform the path keeps
    // world units under the transform. Dashes are measured along the path
    // in world units, so they fold only under an exact similarity.
    const bool fold = similarWithin(m, 0.01) && (metrics.dashes.empty() || similarWithin(m, 1e-9));
    const double unit = fold ? scale : 1;
    std::string path;
    if (!pdf::appendPath(path, s.path, fold ? m : Affine{}, !fold)) {
      // A lone point strokes nothing but its caps.
      if (path.empty()) return;
    }
    // Ends PDF cannot cap (a start unlike the end, triangles) are drawn as
    // playback draws them: flat ends, the caps filled over them, both laid
    // down with the pen's alpha as one.
    const bool ownCaps = penNeedsOwnCaps(pen);
    const unsigned alpha = pen.color >> 24;
    const bool group = ownCaps && alpha != 255;
    std::string outer;
    if (group) outer.swap(doc_.content), doc_.beginGroup();
    doc_.save();
    if (!fold) pdf::appendConcat(doc_.content, m);
    doc_.setStrokeColor(group ? pen.color | 0xff000000u : pen.color);
    // poppler's readers draw a line of at most one device pixel as a
    // hairline snapped to the pixel grid, darker than the raster's
    // antialiased line of one pixel: the one-pixel floor goes out a
    // thousandth above it.
    constexpr double kFloorPixels = 1.001;
    doc_.setLineWidth(std::max(metrics.width * scale, kFloorPixels) / scale * unit);
    if (metrics.dashes.empty()) {
      doc_.setDash("");
    } else {
      std::string dash = "[";
      for (double d : metrics.dashes) {
        pdf::appendNumber(dash, d * unit, 4);
        dash += ' ';
      }
      dash += "] 0 d\n";
      doc_.setDash(dash);
    }
    // One cap for every end, as cairo strokes it.
    int cap = 0;
    switch (ownCaps ? LineCapFlat : figureCap(pen, true)) {
      case LineCapSquare: cap = 2; break;
      case LineCapRound: cap = 1; break;
      default: break;
    }
    doc_.setLineCap(cap);
    switch (pen.join) {
      case LineJoinBevel: doc_.setLineJoin(2); break;
      case LineJoinRound: doc_.setLineJoin(1); break;
      default:
        doc_.setLineJoin(0);
        doc_.setMiterLimit(pen.miterLimit);
        break;
    }
    doc_.content += path;
    doc_.content += "S\n";
    if (ownCaps) {
      std::string caps = capsPath(s, metrics.width, m, fold);
      if (!caps.empty()) {
        doc_.setFillColor(group ? pen.color | 0xff000000u : pen.color);
        doc_.content += caps;
        doc_.content += "f\n";
      }
    }
    doc_.restore();
    if (group) {
      std::string inner;
      inner.swap(doc_.content);
      doc_.content.swap(outer);
      doc_.endGroup(inner, alpha);
    }
  }

  // The cap shapes of the stroke's open figures (world units, width the
  // stroke's), in output pixels when folded, else in world units. Built
  // under the whole transform, so round caps are as finely curved as
  // playback makes them.
  static std::string capsPath(const StrokeOp& s, double width, const Affine& m, bool fold) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    cairo_set_matrix(cr, &matrix);
    CairoCapOutline caps(cr);
    appendFigureCaps(caps, s.path, *s.pen, width);
    if (fold) cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    std::string ops;
    if (!pdf::appendCairoPath(ops, path)) ops.clear();
    if (path != nullptr) cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ops;
  }

  void fill(const FillOp& f, const Affine& base) {
    Affine m;
    const PathView path = f.path;
    if (path.points.empty() || !toDevice(*f.state, base, m)) return;
    // Only a linear gradient needs the extent (its periods).
    double bounds[4] = {0, 0, 0, 0};
    if (f.brush.kind == BrushKind::LinearGradient &&
        !pathBounds(path, m, bounds[0], bounds[1], bounds[2], bounds[3]))
      return;
    std::string ops;
    pdf::appendPath(ops, path, m);
    doc_.fill(ops, path.fillMode == FillModeWinding, f.brush, m, bounds);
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

  // An embedded picture, clipped to its source rectangle.
  void picture(const MetafileContent& content, const GpRectF& src, const GpRectF& dest,
               const Affine& m, int depth) {
    if (depth >= kMaxPictureNesting) return;
    if (src.Width == 0 || src.Height == 0 || dest.Width == 0 || dest.Height == 0) return;
    const Affine inner = m.after(rectToRect(src, dest));
    if (!inner.isInvertible()) return;
    doc_.save();
    pdf::appendRect(doc_.content, src, inner);
    doc_.content += "W n\n";
    write(content, inner, depth + 1);
    doc_.restore();
  }

  // Clear paints the whole output; inside an embedded picture its clip
  // bounds it.
  void clear(const ClearOp& c) {
    if ((c.color >> 24) == 0) return;
    doc_.setFillColor(c.color);
    doc_.content += "0 0 " + std::to_string(doc_.width) + ' ' + std::to_string(doc_.height) +
                    " re\nf\n";
  }

  Document& doc_;
  const std::function<bool()>& stop_;
  bool stopped_ = false;
};

}  // namespace

PdfResult writePdf(GpImage* image, int width, int height, const PdfOptions& options,
                   const std::function<bool(const char*, std::size_t)>& sink) {
  if (image == nullptr || width <= 0 || height <= 0 || !sink) return PdfResult::Failed;
  pdf::PdfFile file(sink);
  const int catalog = file.reserve(), pages = file.reserve(), page = file.reserve();
  Document doc(file, width, height);
  // Output pixels, y down, onto the page's points.
  doc.content = "1 0 0 -1 0 " + std::to_string(height) + " cm\n";
  if ((options.background >> 24) != 0) {
    doc.setFillColor(options.background);
    doc.content += "0 0 " + std::to_string(width) + ' ' + std::to_string(height) + " re\nf\n";
  }
  const GpRectF canvas = options.placement.Width > 0 && options.placement.Height > 0
                             ? options.placement
                             : GpRectF{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)};
  ContentWriter writer(doc, options.stop);
  if (GpBitmap* b = asBitmap(image)) {
    auto snap = snapshotBitmap(*b);
    const GpRectF src{0, 0, static_cast<REAL>(b->width), static_cast<REAL>(b->height)};
    if (snap) doc.writeBitmap(*snap, src, canvas, InterpolationModeHighQuality, Affine{});
  } else if (GpMetafile* m = asMetafile(image)) {
    const GpRectF frame = m->content->frame();
    if (frame.Width > 0 && frame.Height > 0) writer.write(*m->content, rectToRect(frame, canvas), 0);
  }
  if (writer.stopped()) return PdfResult::Stopped;
  doc.finishResources();
  doc.flushContent(true);
  std::string contents;
  for (int stream : doc.contentStreams()) contents += std::to_string(stream) + " 0 R ";
  if (contents.empty()) contents = std::to_string(file.stream("", "")) + " 0 R ";
  const int resources = file.object(doc.resources());
  const std::string w = std::to_string(width), h = std::to_string(height);
  file.object(page, "<</Type /Page /Parent " + std::to_string(pages) +
                        " 0 R /MediaBox [0 0 " + w + ' ' + h + "] /Resources " +
                        std::to_string(resources) + " 0 R /Contents [" + contents +
                        "] /Group <</S /Transparency /CS /DeviceRGB>>>>");
  file.object(pages, "<</Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1>>");
  file.object(catalog, "<</Type /Catalog /Pages " + std::to_string(pages) + " 0 R>>");
  std::string info = "<</Producer (owpg)";
  if (!options.creationDate.empty()) {
    info += " /CreationDate ";
    pdf::appendLiteral(info, options.creationDate);
  }
  info += ">>";
  const int infoObject = file.object(info);
  return file.finish(catalog, infoObject) ? PdfResult::Written : PdfResult::Failed;
}

}  // namespace platform::graphics
