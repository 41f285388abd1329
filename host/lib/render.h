// SPDX-License-Identifier: MIT
// Writing a loaded layer as PNG (rasterised at the layer's pixel size), SVG
// (CSS pixels) or PDF (points, one per layer pixel); vectors stay vectors in
// the last two.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "host/lib/layer.h"
#include "host/lib/output_file.h"
#include "host/lib/render_limits.h"
#include "platform/playback/playback.h"

namespace host {

enum class OutputFormat { Png, Svg, Pdf };

// The format named by a file name's extension (case-insensitive), or by a
// bare name such as "png".
std::optional<OutputFormat> outputFormatOf(const std::string& nameOrExtension);
const char* extensionOf(OutputFormat format);

inline constexpr std::uint32_t kTransparent = 0x00000000;

struct RenderOptions {
  std::uint32_t background = kTransparent;
  // The size to draw at; 0 means the layer's own.
  std::int32_t width = 0;
  std::int32_t height = 0;
  int dpi = 0;  // written into the PNG when positive
  // Where the picture's drawn area goes, in output pixels; an empty
  // rectangle fills the whole output with it.
  GpRectF placement{};
  // SVG only: glyph outlines in place of <text>, for readers without the
  // picture's fonts; the text is then no longer searchable or editable.
  bool textAsPaths = false;
  int pngLevel = -1;  // zlib level of PNG output; -1 lets the writer choose
  RenderLimits limits;
  // When set, receives which limit a failed render was stopped by (None
  // when it failed for another reason).
  RenderStop* stoppedBy = nullptr;
};

// Writes layer to path ("-" is standard output) through an OutputFile. On
// failure error says why, e.g. that the picture is over the pixel limit.
bool renderLayer(const Layer& layer, OutputFormat format, const std::string& path,
                 const RenderOptions& options, std::string& error);
// Writes layer into out, which the caller opened, and commits it unless
// stillWanted (asked once everything is written) says no; on failure out
// is abandoned.
bool renderLayer(const Layer& layer, OutputFormat format, OutputFile& out,
                 const RenderOptions& options, std::string& error,
                 const std::function<bool()>& stillWanted = {});
// Checks the size, then writes layer into out, a stream the caller opened
// and closes (memory through open_memstream, say); on failure what was
// written is incomplete.
bool writeLayer(const Layer& layer, OutputFormat format, std::FILE* out,
                const RenderOptions& options, std::string& error);

// The one gate every render passes before anything is drawn: the output's
// size against the pixel limit and, for a raster (drawn by cairo here),
// cairo's side limit and the estimated drawing work against the work
// limit. None, or the limit passed with message saying so. Time and
// cancelling are checked while drawing.
RenderStop checkRender(const Layer& layer, bool raster, std::int32_t width, std::int32_t height,
                       const RenderLimits& limits, std::string& message);

// Renders layer into the caller's width x height pixels, rows stride bytes
// apart, after the gate; options' size fields are not used.
bool renderPixels(const Layer& layer, std::uint32_t* pixels, std::int32_t width,
                  std::int32_t height, std::size_t stride, platform::graphics::Alpha alpha,
                  const RenderOptions& options, std::string& error);

}  // namespace host
