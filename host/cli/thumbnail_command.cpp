// SPDX-License-Identifier: MIT
// pixwright thumbnail -s SIZE IN OUT: the calling convention of desktop
// thumbnailers (the picture scaled to fit a SIZE x SIZE square).
#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/exit_status.h"
#include "host/cli/render_limit_options.h"
#include "host/cli/sizing.h"
#include "host/lib/outcome.h"
#include "host/lib/render.h"
#include "host/limits.h"

namespace host::cli {
namespace {

int runThumbnail(const Arguments& args) {
  long size = kThumbnailDefaultSize;
  if (const auto text = args.value("size")) {
    const auto n = parseNumber(*text, 1, kThumbnailMaxSize);
    if (!n) {
      return usageError("thumbnail",
                        "-s needs a size from 1 to " + std::to_string(kThumbnailMaxSize));
    }
    size = *n;
  }
  RenderOptions render;
  if (!parseBackgroundOption(args, "thumbnail", render)) return kExitUsage;
  // Thumbnails are drawn while someone waits for a folder to show.
  render.limits.maxWork = thumbnailMaxWork(size, size);
  if (!applyRenderLimits(args, "thumbnail", render.limits)) return kExitUsage;
  if (args.operands().size() != 2)
    return usageError("thumbnail", "needs an input and an output file");
  const std::string& in = args.operands()[0];
  const std::string& out = args.operands()[1];
  // The output's extension picks the format; a name without a known one
  // (a desktop's temporary file) gets PNG, what thumbnailers expect.
  OutputFormat format = outputFormatOf(out).value_or(OutputFormat::Png);
  if (const auto text = args.value("format")) {
    const auto given = outputFormatOf(*text);
    if (!given)
      return usageError("thumbnail", "--format takes png, svg or pdf, not '" + *text + "'");
    format = *given;
  }
  auto host = openHost(args);
  if (!host) return kExitFailed;

  std::string error;
  OutputFile output(out, outputOptionsFor(in));
  if (!output.open(error)) {
    printError(in + ": " + error);
    return exitStatusOf(output);
  }
  LoadedOperand loaded;
  // Embedded pictures are decoded for the thumbnail, not their own size.
  host->setDrawnPixels(size * size);
  if (const int code = loadOperand(*host, in, loaded); code != kExitOk) return code;
  SizeRequest request;
  request.width = request.height = static_cast<std::int32_t>(size);
  sizeOutput(loaded.picture, request, render);
  RenderStop stop = RenderStop::None;
  render.stoppedBy = &stop;
  if (!renderLayer(*loaded.picture.layer, format, output, render, error)) {
    printError(in + ": " + error + limitHint(stop));
    return exitStatusOf(stop, output);
  }
  return kExitOk;
}

}  // namespace

const Command& thumbnailCommand() {
  static const Command command{
      "thumbnail",
      {"[-s SIZE] [OPTION]... IN OUT"},
      "Write the picture scaled to fit a SIZE x SIZE square (default " +
          std::to_string(kThumbnailDefaultSize) +
          "), as PNG\n"
          "unless OUT ends in .svg or .pdf: the calling convention of desktop thumbnailers.",
      {{"size", 's', true, "SIZE",
        "the side of the square, 1 to " + std::to_string(kThumbnailMaxSize) + " pixels"},
       kBackgroundOption,
       {"format", 'f', true, "FMT", "png, svg or pdf, whatever OUT is called"},
       kRenderLimitOptions[0],
       kRenderLimitOptions[1],
       kRenderLimitOptions[2],
       kFilterOption},
      {"pixwright thumbnail -s 128 drawing.wpg thumb.png",
       "pixwright thumbnail drawing.wpg thumb.svg"},
      runThumbnail};
  return command;
}

}  // namespace host::cli
