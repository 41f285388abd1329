// SPDX-License-Identifier: MIT
// pixwright convert: one file to PNG, SVG or PDF, or many files and folders
// into an output folder (-o DIR), several at a time.
#include <algorithm>
#include <cstdio>

#include "host/cli/batch.h"
#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/exit_status.h"
#include "host/cli/progress_bar.h"
#include "host/cli/render_limit_options.h"
#include "host/cli/sizing.h"
#include "host/lib/outcome.h"
#include "host/lib/png_writer.h"
#include "host/lib/render.h"

namespace host::cli {
namespace {

struct ConvertSettings {
  OutputFormat format = OutputFormat::Png;
  RenderOptions render;
  SizeRequest size;
};

// Loads source and writes it to output; prints what went wrong and
// returns the exit status.
int convertOne(FilterHost& host, const Source& source, OutputFile& output,
               const ConvertSettings& settings, bool drawProgress) {
  std::string error;
  // Before the load: a destination that cannot be written costs no work.
  if (!output.open(error)) {
    printError(source.name + ": " + error);
    return exitStatusOf(output);
  }
  Picture picture;
  Report report;
  {
    ProgressBar bar(source.name, drawProgress);
    report = host.openPicture(source, picture, &bar);
  }
  // Ctrl-C after the last progress report still means: write nothing.
  if (report.ok() && interrupted()) report = {Outcome::Cancelled, "was cancelled"};
  if (!report.ok()) {
    printFailure(source.name, report);
    return openFailureStatus(host, source, report);
  }
  printWarnings(source.name, report);
  RenderOptions render = settings.render;
  sizeOutput(picture, settings.size, render);
  RenderStop stop = RenderStop::None;
  render.stoppedBy = &stop;
  // Ctrl-C while the picture is written: the destination stays as it was.
  if (!renderLayer(*picture.layer, settings.format, output, render, error,
                   [] { return !interrupted(); })) {
    printError(source.name + ": " + error + limitHint(stop));
    return exitStatusOf(stop, output);
  }
  return kExitOk;
}

int convertSingle(const Arguments& args, ConvertSettings& settings, bool formatGiven) {
  const auto& operands = args.operands();
  if (operands.size() != 2) {
    return usageError("convert", operands.size() < 2
                                     ? "needs an input and an output file"
                                     : "takes one input and one output (use -o DIR for many)");
  }
  if (!formatGiven) {
    const auto format = outputFormatOf(operands[1]);
    if (!format) {
      return usageError("convert", "cannot tell the output format of '" + operands[1] +
                                       "': name it .png, .svg or .pdf, or give --format");
    }
    settings.format = *format;
  }
  auto host = openHost(args);
  if (!host) return kExitFailed;
  const Source source = sourceFor(operands[0]);
  watchInterrupts();
  const bool drawProgress = !args.has("quiet") && ProgressBar::terminalAttached();
  OutputFile output(operands[1], outputOptionsFor(operands[0]));
  return convertOne(*host, source, output, settings, drawProgress);
}

int convertBatch(const Arguments& args, const ConvertSettings& settings, BatchSettings batch) {
  const auto& operands = args.operands();
  if (operands.empty() && batch.inputs.fileList.empty()) {
    return usageError("convert", "no input files given");
  }
  for (const auto& operand : operands) {
    if (operand == "-") return usageError("convert", "standard input cannot be one of many inputs");
  }
  batch.plan.extension = extensionOf(settings.format);
  auto host = openHost(args);
  if (!host) return kExitFailed;
  if (!makeFolders(batch.plan.folder)) return kExitFailed;
  int worst = kExitOk;
  const auto entries = prepareBatch(*host, operands, batch, worst);
  const OutputOptions outputOptions = batchOutputOptions(entries, batch);
  const int ran = runBatch(entries, batch, [&](std::size_t i) {
    const auto& entry = entries[i];
    if (const int made = makeOutputFolders(folderOf(entry.output.path)); made != kExitOk)
      return made;
    OutputFile output(entry.output.path, outputOptions);
    return convertOne(*host, Source::file(entry.input.path), output, settings, false);
  });
  return std::max(worst, ran);
}

int runConvert(const Arguments& args) {
  if (!applyDpi(args, "convert")) return kExitUsage;
  ConvertSettings settings;
  settings.render.textAsPaths = args.has("text-as-paths");
  if (!parseBackgroundOption(args, "convert", settings.render)) return kExitUsage;
  if (!parseSizeRequest(args, "convert", settings.size)) return kExitUsage;
  if (!applyRenderLimits(args, "convert", settings.render.limits)) return kExitUsage;
  if (const auto text = args.value("format")) {
    const auto format = outputFormatOf(*text);
    if (!format)
      return usageError("convert", "--format takes png, svg or pdf, not '" + *text + "'");
    settings.format = *format;
  }
  if (const auto text = args.value("png-level")) {
    const auto level = parseNumber(*text, 0, kPngLevelMax);
    if (!level) {
      return usageError("convert", "--png-level needs a number from 0 (fastest) to " +
                                       std::to_string(kPngLevelMax) + " (smallest)");
    }
    settings.render.pngLevel = static_cast<int>(*level);
  }
  if (const auto text = args.value("dpi"))
    settings.render.dpi = static_cast<int>(*parseNumber(*text, 1, kMaxDpi));
  BatchSettings batch;
  if (!parseBatchSettings(args, "convert", batch)) return kExitUsage;
  const auto folder = args.value("output");
  if (!folder) return convertSingle(args, settings, args.has("format"));
  batch.plan.folder = *folder;
  return convertBatch(args, settings, batch);
}

}  // namespace

const Command& convertCommand() {
  static const Command command = [] {
    Command c;
    c.name = "convert";
    c.usages = {"[OPTION]... IN OUT", "-o DIR [-r] [OPTION]... INPUT..."};
    c.summary =
        "Convert a WPG picture to PNG, SVG or PDF (OUT's extension picks the format;\n"
        "IN may be - for standard input, OUT - for standard output with --format),\n"
        "or convert files and folders of them into DIR.";
    c.options = {kDpiOption};
    for (auto& o : sizingOptions()) c.options.push_back(o);
    c.options.push_back({"format", 'f', true, "FMT", "png (the default with -o), svg or pdf"});
    c.options.push_back(
        {"text-as-paths", 0, false, "", "SVG: text as glyph outlines, not as editable text"});
    c.options.push_back(
        {"png-level", 0, true, "N", "PNG compression from 0 (fastest) to 9 (smallest)"});
    for (auto& o : kRenderLimitOptions) c.options.push_back(o);
    for (auto& o : batchOptions()) c.options.push_back(o);
    c.options.push_back(kFilterOption);
    c.examples = {
        "pixwright convert drawing.wpg drawing.svg",
        "pixwright convert --width 800 --background white drawing.wpg drawing.png",
        "pixwright convert -o png -r clipart",
        "pixwright convert -o svg -r --format svg --skip-existing clipart",
        "pixwright convert -o out --flatten=path a/CAT.WPG b/CAT.WPG",
        "cat drawing.wpg | pixwright convert - drawing.png",
    };
    c.run = runConvert;
    return c;
  }();
  return command;
}

}  // namespace host::cli
