// SPDX-License-Identifier: MIT
// pixwright dump: the recorded picture as text, one drawing operation a
// line, for finding out what a file really draws.
#include <cstdio>

#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/sizing.h"
#include "host/lib/outcome.h"
#include "platform/graphics/dump.h"

namespace host::cli {

namespace {

int runDump(const Arguments& args) {
  if (args.operands().size() != 1) return usageError("dump", "needs one input file");
  if (!applyDpi(args, "dump")) return kExitUsage;
  auto host = openHost(args);
  if (!host) return kExitFailed;
  const std::string& in = args.operands()[0];
  LoadedOperand loaded;
  if (const int code = loadOperand(*host, in, loaded); code != kExitOk) return code;
  const Layer& layer = *loaded.picture.layer;
  // The size convert writes at --dpi; the operations are the picture's own.
  SizeRequest request;
  if (!parseSizeRequest(args, "dump", request)) return kExitUsage;
  const OutputSize size = sizeFor(loaded.picture, request);
  const double dpi = request.dpi > 0 ? request.dpi : layer.xResolution();
  std::printf("layer %d x %d px, %g x %g dpi\n", size.width, size.height, dpi,
              request.dpi > 0 ? request.dpi : layer.yResolution());
  platform::graphics::dumpMetafile(layer.nativePicture(), [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  return kExitOk;
}

}  // namespace

const Command& dumpCommand() {
  static const Command command{
      "dump",
      {"[OPTION]... IN"},
      "Print the drawing operations the picture records, one a line.",
      {kDpiOption, kFilterOption},
      {"pixwright dump drawing.wpg", "pixwright dump drawing.wpg | grep -c fillPath"},
      runDump};
  return command;
}

}  // namespace host::cli
