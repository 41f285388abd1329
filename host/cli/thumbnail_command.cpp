// pixwright thumbnail -s SIZE IN OUT.png: the calling convention of desktop
// thumbnailers (the picture scaled to fit a SIZE x SIZE square).
#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/lib/outcome.h"
#include "host/lib/render.h"

namespace host::cli {
namespace {

constexpr long kDefaultThumbnailSize = 256;
constexpr long kMaxThumbnailSize = 4096;

}  // namespace

int runThumbnail(const Args& argv) {
  Arguments args;
  std::string error;
  if (!args.parse(argv, {kFilterOption, {"size", 's', true}, {"background", 'b', true}}, error)) {
    return usageError("thumbnail", error);
  }
  long size = kDefaultThumbnailSize;
  if (const auto text = args.value("size")) {
    const auto n = parseNumber(*text, 1, kMaxThumbnailSize);
    if (!n) {
      return usageError("thumbnail",
                        "-s needs a size from 1 to " + std::to_string(kMaxThumbnailSize));
    }
    size = *n;
  }
  RenderOptions render;
  if (const auto text = args.value("background")) {
    const auto color = parseBackground(*text);
    if (!color) return usageError("thumbnail", "bad --background '" + *text + "'");
    render.background = *color;
  }
  if (args.operands().size() != 2) return usageError("thumbnail", "needs an input and an output file");
  const std::string& in = args.operands()[0];
  const std::string& out = args.operands()[1];
  auto host = openHost(args);
  if (!host) return kExitFailed;

  OutputFile output(out, outputOptionsFor(in));
  if (!output.open(error)) {
    printError(in + ": " + error);
    return kExitFailed;
  }
  LoadedOperand loaded;
  if (const int code = loadOperand(*host, in, loaded); code != kExitOk) return code;
  const Layer& layer = *loaded.layer;
  render.width = layer.width();
  render.height = layer.height();
  sizeEmptyLayer(*host, loaded.source, layer, render.width, render.height);
  fitInto(static_cast<std::int32_t>(size), render.width, render.height);
  if (!renderLayer(layer, OutputFormat::Png, output, render, error)) {
    printError(in + ": " + error);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace host::cli
