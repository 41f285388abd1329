// SPDX-License-Identifier: MIT
#include "host/lib/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "host/lib/ascii.h"
#include "host/lib/output_file.h"
#include "host/lib/page_layer.h"
#include "host/lib/png_writer.h"
#include "host/lib/prefaulted_memory.h"
#include "platform/graphics/limits.h"
#include "platform/pdf/pdf_writer.h"
#include "platform/playback/bitmap_as_is.h"
#include "platform/playback/playback.h"
#include "platform/playback/render_budget.h"
#include "platform/svg/svg_writer.h"

namespace host {
namespace {

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS
                                                      : CAIRO_STATUS_WRITE_ERROR;
}

void paintBackground(cairo_t* cr, std::uint32_t argb, double width, double height) {
  if ((argb >> 24) == 0) return;
  cairo_save(cr);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Where the picture is played: the placement asked for, or the whole output.
GpRectF destinationOf(const RenderOptions& options, std::int32_t width, std::int32_t height) {
  if (options.placement.Width > 0 && options.placement.Height > 0) return options.placement;
  return GpRectF{0, 0, static_cast<REAL>(width), static_cast<REAL>(height)};
}

bool renderSvg(const Layer& layer, std::FILE* out, std::int32_t width, std::int32_t height,
               const RenderOptions& options, std::string& error) {
  platform::graphics::SvgOptions svg;
  svg.background = options.background;
  svg.textAsPaths = options.textAsPaths;
  svg.placement = options.placement;
  const bool ok = platform::graphics::writeSvg(layer.nativePicture(), width, height, svg,
                                               [out](const char* data, std::size_t size) {
                                                 return std::fwrite(data, 1, size, out) == size;
                                               });
  if (!ok) error = "cannot write the SVG document";
  return ok;
}

// The PDF's date is SOURCE_DATE_EPOCH's (as PDF writes dates), or none at
// all, so the same picture gives the same bytes whenever it is converted.
std::string pdfDate() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  errno = 0;
  const long long seconds = epoch != nullptr && *epoch != '\0' ? std::strtoll(epoch, &end, 10) : -1;
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (seconds >= 0 && errno == 0 && *end == '\0' && static_cast<long long>(time) == seconds &&
      ::gmtime_r(&time, &utc) != nullptr) {
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &utc) > 0) return text;
  }
  return {};
}

void setPdfDate(cairo_surface_t* surface) {
  std::string date = pdfDate();
  if (date.size() == 15) {
    // cairo takes the ISO form and writes it as above.
    date = date.substr(0, 4) + '-' + date.substr(4, 2) + '-' + date.substr(6, 2) + 'T' +
           date.substr(8, 2) + ':' + date.substr(10, 2) + ':' + date.substr(12);
  }
  // An empty date leaves the entry out.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
}

// PDF through our own writer: the recording as paths, shadings, images and
// glyph outlines over invisible text. OWPG_PDF_WRITER=cairo asks for cairo's
// PDF surface instead, for comparison.
bool useCairoPdf() {
  const char* writer = std::getenv("OWPG_PDF_WRITER");
  return writer != nullptr && std::strcmp(writer, "cairo") == 0;
}

bool writeOwnPdf(const Layer& layer, std::FILE* out, std::int32_t width, std::int32_t height,
                 const RenderOptions& options, const platform::graphics::PlaybackStop& stop,
                 std::string& error) {
  platform::graphics::PdfOptions pdf;
  pdf.background = options.background;
  pdf.placement = options.placement;
  pdf.creationDate = pdfDate();
  pdf.stop = stop;
  const auto result = platform::graphics::writePdf(layer.nativePicture(), width, height, pdf,
                                                   [out](const char* data, std::size_t size) {
                                                     return std::fwrite(data, 1, size, out) == size;
                                                   });
  if (result == platform::graphics::PdfResult::Failed) error = "cannot write the PDF document";
  return result == platform::graphics::PdfResult::Written;
}

// PDF through cairo: paths, native shadings for gradients, text as text with
// its fonts embedded, images at their own size.
bool renderPdf(const Layer& layer, std::FILE* out, std::int32_t width, std::int32_t height,
               const GpRectF& dest, std::uint32_t background,
               const platform::graphics::PlaybackStop& stop, std::string& error) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToFile, out, width, height);
  setPdfDate(surface);
  // One layer pixel is one point: anything cairo cannot keep as a vector is
  // rasterised at the output's own resolution, never finer.
  cairo_surface_set_fallback_resolution(surface, 72, 72);
  cairo_t* cr = cairo_create(surface);
  paintBackground(cr, background, width, height);
  const bool complete = platform::graphics::playImage(cr, layer.nativePicture(), dest, stop);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return complete;
}

}  // namespace

RenderStop checkRender(const Layer& layer, bool raster, std::int32_t width, std::int32_t height,
                       const RenderLimits& limits, std::string& message) {
  if (width <= 0 || height <= 0) {
    message = "the picture has no size (" + std::to_string(width) + " x " + std::to_string(height) +
              " pixels)";
    return RenderStop::Pixels;
  }
  // Vector outputs obey the same pixel limit: any reader rasterises them at
  // this size, and a size this large is a damaged file far more often than
  // a real drawing. The raster's side and the rasterising work are checked
  // where cairo draws here.
  if (const RenderStop stop = checkOutputSize(width, height, raster, limits, message);
      stop != RenderStop::None) {
    return stop;
  }
  if (!raster) return RenderStop::None;
  return checkWork(platform::graphics::estimatePlaybackWork(layer.nativePicture(), width, height),
                   limits, message);
}

namespace {

bool platformAllows(std::int32_t width, std::int32_t height, std::string& error) {
  if (platform::graphics::pixelCountAllowed(width, height)) return true;
  error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels, more than the platform's limit of " +
          std::to_string(platform::graphics::kMaxPixels) + " pixels";
  return false;
}

// Plays layer into pixels once the gate has passed; stop receives which
// limit ended it early.
bool drawPixels(const Layer& layer, std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                std::size_t stride, platform::graphics::Alpha alpha, const RenderOptions& options,
                RenderStop& stop, std::string& error) {
  const GpRectF dest = destinationOf(options, width, height);
  RenderStop drawingStop = RenderStop::None;
  const platform::graphics::PlaybackStop stopper = playbackStop(options.limits, &drawingStop);
  // Asked once more at the end: a render that ran past its deadline, or was
  // cancelled while its last operation was drawn, fails all the same.
  if (platform::graphics::renderInto(layer.nativePicture(), pixels, width, height, stride,
                                     options.background, alpha, &dest, stopper) &&
      !(stopper && stopper())) {
    return true;
  }
  if (drawingStop != RenderStop::None) {
    stop = drawingStop;
    error = describeStop(drawingStop, options.limits);
  } else {
    error = "cannot render the picture at " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels";
  }
  return false;
}

}  // namespace

bool renderPixels(const Layer& layer, std::uint32_t* pixels, std::int32_t width,
                  std::int32_t height, std::size_t stride, platform::graphics::Alpha alpha,
                  const RenderOptions& options, std::string& error) {
  // A page render of a picture with a page background draws it on the page.
  if (const auto onPage = layerOnPage(layer, width, height, options.placement)) {
    RenderOptions whole = options;
    whole.placement = {};
    return renderPixels(*onPage, pixels, width, height, stride, alpha, whole, error);
  }
  RenderStop ignored = RenderStop::None;
  RenderStop& stop = options.stoppedBy != nullptr ? *options.stoppedBy : ignored;
  stop = checkRender(layer, true, width, height, options.limits, error);
  if (stop != RenderStop::None || !platformAllows(width, height, error)) return false;
  return drawPixels(layer, pixels, width, height, stride, alpha, options, stop, error);
}

bool writeLayer(const Layer& layer, OutputFormat format, std::FILE* out,
                const RenderOptions& options, std::string& error) {
  const std::int32_t width = options.width > 0 ? options.width : layer.width();
  const std::int32_t height = options.height > 0 ? options.height : layer.height();
  // A page render of a picture with a page background draws it on the page.
  if (const auto onPage = layerOnPage(layer, width, height, options.placement)) {
    RenderOptions whole = options;
    whole.placement = {};
    whole.width = width;
    whole.height = height;
    return writeLayer(*onPage, format, out, whole, error);
  }
  RenderStop ignored = RenderStop::None;
  RenderStop& stop = options.stoppedBy != nullptr ? *options.stoppedBy : ignored;
  const bool rasterised = format == OutputFormat::Png;
  stop = checkRender(layer, rasterised, width, height, options.limits, error);
  if (stop != RenderStop::None) {
    // A layer without a size is no limit's doing.
    if (width <= 0 || height <= 0) stop = RenderStop::None;
    return false;
  }
  if (!platformAllows(width, height, error)) return false;
  const GpRectF dest = destinationOf(options, width, height);
  const std::uint32_t backgroundAlpha = options.background >> 24;
  if (format == OutputFormat::Png && (backgroundAlpha == 0 || backgroundAlpha == 0xFF)) {
    // A picture that is one bitmap at its own pixels is written from the
    // bitmap's rows, laid over an opaque background as they are written:
    // playback would only copy them into a raster.
    if (const auto bitmap =
            platform::graphics::bitmapShownAsIs(layer.nativePicture(), width, height, dest)) {
      const PremultipliedPixels pixels{reinterpret_cast<const unsigned char*>(bitmap->pixels.get()),
                                       static_cast<std::ptrdiff_t>(width) * 4, width, height,
                                       backgroundAlpha == 0 ? 0 : options.background};
      return writePng(out, pixels, {options.dpi, options.pngLevel}, error);
    }
  }
  if (format == OutputFormat::Png) {
    // One full-size buffer: the writer unpremultiplies a row at a time and
    // writes the filtered rows over the pixels, one byte longer each, into
    // the room left before them.
    const std::size_t stride = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    constexpr std::size_t kRowAlignment = 64;
    const std::size_t headroom =
        (static_cast<std::size_t>(height) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    PrefaultedMemory memory(headroom + stride * static_cast<std::size_t>(height));
    auto* raster = memory.get() == nullptr
                       ? nullptr
                       : reinterpret_cast<std::uint32_t*>(memory.get() + headroom);
    if (raster == nullptr) {
      // Within the pixel limit, yet more than this process can have.
      error = "out of memory for a raster of " + std::to_string(width) + " x " +
              std::to_string(height) + " pixels";
      return false;
    }
    if (!drawPixels(layer, raster, width, height, stride, platform::graphics::Alpha::Premultiplied,
                    options, stop, error)) {
      return false;
    }
    const PremultipliedPixels pixels{reinterpret_cast<const unsigned char*>(raster),
                                     static_cast<std::ptrdiff_t>(stride), width, height};
    return writePngOverPixels(out, memory.get(), pixels, {options.dpi, options.pngLevel}, error);
  }
  if (format == OutputFormat::Svg) return renderSvg(layer, out, width, height, options, error);
  RenderStop drawingStop = RenderStop::None;
  const platform::graphics::PlaybackStop pdfStop = playbackStop(options.limits, &drawingStop);
  if (useCairoPdf()
          ? !renderPdf(layer, out, width, height, dest, options.background, pdfStop, error)
          : !writeOwnPdf(layer, out, width, height, options, pdfStop, error)) {
    if (drawingStop != RenderStop::None) {
      stop = drawingStop;
      error = describeStop(drawingStop, options.limits);
    }
    return false;
  }
  return true;
}

std::optional<OutputFormat> outputFormatOf(const std::string& nameOrExtension) {
  const auto dot = nameOrExtension.rfind('.');
  const auto slash = nameOrExtension.rfind('/');
  std::string ext = nameOrExtension;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    ext = nameOrExtension.substr(dot + 1);
  }
  ext = asciiLower(ext);
  if (ext == "png") return OutputFormat::Png;
  if (ext == "svg") return OutputFormat::Svg;
  if (ext == "pdf") return OutputFormat::Pdf;
  return std::nullopt;
}

const char* extensionOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::Png: return "png";
    case OutputFormat::Svg: return "svg";
    case OutputFormat::Pdf: return "pdf";
  }
  return "png";
}

bool renderLayer(const Layer& layer, OutputFormat format, const std::string& path,
                 const RenderOptions& options, std::string& error) {
  OutputFile out(path);
  return out.open(error) && renderLayer(layer, format, out, options, error);
}

bool renderLayer(const Layer& layer, OutputFormat format, OutputFile& out,
                 const RenderOptions& options, std::string& error,
                 const std::function<bool()>& stillWanted) {
  if (!writeLayer(layer, format, out.stream(), options, error)) {
    // A failed write is told as the output's, with the system's reason.
    if (out.stream() != nullptr && std::ferror(out.stream()) != 0) out.commit(error);
    out.abandon();
    return false;
  }
  if (stillWanted && !stillWanted()) {
    out.abandon();
    error = "was cancelled";
    return false;
  }
  return out.commit(error);
}

}  // namespace host
