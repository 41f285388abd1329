// SPDX-License-Identifier: MIT
// The PDF page and its marks for each kind of recorded operation, each
// placed where playback draws it.
#include "platform/pdf/pdf_writer.h"

#include <algorithm>

#include "platform/cairo_path/scratch_path.h"
#include "platform/document/record_walk.h"
#include "platform/document/stroke_fold.h"
#include "platform/graphics/stroke.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_format.h"

namespace platform::graphics {
namespace {

using pdf::Document;

class ContentWriter final : public document::RecordWalk {
 public:
  ContentWriter(Document& doc, const std::function<bool()>& stop) : doc_(doc), stop_(stop) {}

  bool stopped() const { return stopped_; }

 private:
  bool stopRequested() override {
    if (!stopped_ && stop_) stopped_ = stop_();
    return stopped_;
  }
  void operationDone() override { doc_.flushContent(); }

  void stroke(const StrokeOp& s, const Affine& m) override {
    const PenData& pen = *s.pen;
    const double scale = m.scale();
    const StrokeMetrics metrics = strokeMetrics(pen, scale);
    // A similarity keeps the stroke's shape, so its path goes out in output
    // pixels like every other; under any other transform the path keeps
    // world units under the transform.
    const bool fold = document::strokeFolds(m, !metrics.dashes.empty());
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
    std::string ops;
    if (!pdf::appendCairoPath(ops, figureCapsPath(s.path, *s.pen, width, m, fold).get()))
      ops.clear();
    return ops;
  }

  void fill(const FillOp& f, const Affine& m) override {
    const PathView path = f.path;
    // Only a linear gradient needs the extent (its periods).
    double bounds[4] = {0, 0, 0, 0};
    if (f.brush.kind == BrushKind::LinearGradient &&
        !pathBounds(path, m, bounds[0], bounds[1], bounds[2], bounds[3]))
      return;
    std::string ops;
    pdf::appendPath(ops, path, m);
    doc_.fill(ops, path.fillMode == FillModeWinding, f.brush, m, bounds);
  }

  void text(const TextOp& t, const Affine& m) override { doc_.writeText(t, m); }

  void bitmap(const BitmapSnapshot& bitmap, const GpRectF& src, const GpRectF& dest,
              InterpolationMode interpolation, const Affine& m) override {
    doc_.writeBitmap(bitmap, src, dest, interpolation, m);
  }

  // An embedded picture, clipped to its source rectangle.
  void beginPicture(const GpRectF& src, const Affine& inner) override {
    doc_.save();
    pdf::appendRect(doc_.content, src, inner);
    doc_.content += "W n\n";
  }
  void endPicture() override { doc_.restore(); }

  // Inside an embedded picture its clip bounds the rectangle.
  void clear(const ClearOp& c) override {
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
  ContentWriter writer(doc, options.stop);
  writer.walkImage(image, width, height, options.placement);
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
