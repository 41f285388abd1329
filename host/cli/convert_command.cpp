// pixwright convert: one file to PNG, SVG or PDF, or many files into a
// folder (-o DIR), several at a time with --jobs.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/progress_bar.h"
#include "host/cli/worker_pool.h"
#include "host/lib/outcome.h"
#include "host/lib/png_writer.h"
#include "host/lib/render.h"

namespace host::cli {
namespace {

// More workers than this only queue for the same cores and memory.
constexpr long kMaxJobs = 256;

// Loads source and writes it to output; prints what went wrong.
Outcome convertOne(FilterHost& host, const Source& source, OutputFile& output,
                   OutputFormat format, const RenderOptions& options, bool drawProgress) {
  std::string error;
  // Before the load: a destination that cannot be written costs no work.
  if (!output.open(error)) {
    printError(source.name + ": " + error);
    return Outcome::Failed;
  }
  std::unique_ptr<Layer> layer;
  Report report;
  {
    ProgressBar bar(source.name, drawProgress);
    report = host.load(source, layer, &bar);
  }
  // Ctrl-C after the last progress report still means: write nothing.
  if (report.ok() && interrupted()) report = {Outcome::Cancelled, "was cancelled"};
  if (!report.ok()) {
    printFailure(source.name, report);
    return report.outcome;
  }
  RenderOptions sized = options;
  sizeEmptyLayer(host, source, *layer, sized.width, sized.height);
  if (!renderLayer(*layer, format, output, sized, error)) {
    printError(source.name + ": " + error);
    return Outcome::Failed;
  }
  return Outcome::Ok;
}

// DIR/<name without folder and extension>.<ext>
std::string outputPathFor(const std::string& folder, const std::string& input, OutputFormat format) {
  std::string name = input;
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return folder + "/" + name + "." + extensionOf(format);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int runConvert(const Args& argv) {
  Arguments args;
  std::string error;
  const std::vector<OptionSpec> options = {kFilterOption,          kDpiOption,
                                           {"background", 'b', true}, {"output", 'o', true},
                                           {"format", 'f', true},  {"jobs", 'j', true},
                                           {"quiet", 'q', false},  {"text-as-paths", 0, false},
                                           {"png-level", 0, true}};
  if (!args.parse(argv, options, error)) return usageError("convert", error);
  if (!applyDpi(args, "convert")) return kExitUsage;

  RenderOptions render;
  render.textAsPaths = args.has("text-as-paths");
  if (const auto text = args.value("background")) {
    const auto color = parseBackground(*text);
    if (!color) {
      return usageError("convert", "--background takes white, black, transparent or #RRGGBB, not '" +
                                       *text + "'");
    }
    render.background = *color;
  }
  std::optional<OutputFormat> format;
  if (const auto text = args.value("format")) {
    format = outputFormatOf(*text);
    if (!format) return usageError("convert", "--format takes png, svg or pdf, not '" + *text + "'");
  }
  long jobs = 1;
  if (const auto text = args.value("jobs")) {
    const auto n = parseNumber(*text, 1, kMaxJobs);
    if (!n) return usageError("convert", "--jobs needs a number from 1 to " + std::to_string(kMaxJobs));
    jobs = *n;
  }
  if (const auto text = args.value("png-level")) {
    const auto level = parseNumber(*text, 0, kPngLevelMax);
    if (!level) {
      return usageError("convert", "--png-level needs a number from 0 (fastest) to " +
                                       std::to_string(kPngLevelMax) + " (smallest)");
    }
    render.pngLevel = static_cast<int>(*level);
  }
  if (const auto text = args.value("dpi")) render.dpi = static_cast<int>(*parseNumber(*text, 1, kMaxDpi));

  const auto& operands = args.operands();
  const auto folder = args.value("output");
  if (!folder) {
    // One input, one output.
    if (operands.size() != 2) {
      return usageError("convert", operands.size() < 2 ? "needs an input and an output file"
                                                       : "takes one input and one output (use -o DIR for many)");
    }
    if (!format) format = outputFormatOf(operands[1]);
    if (!format) {
      return usageError("convert", "cannot tell the output format of '" + operands[1] +
                                       "': name it .png, .svg or .pdf, or give --format");
    }
    auto host = openHost(args);
    if (!host) return kExitFailed;
    std::vector<std::uint8_t> input;
    Source source;
    Report report;
    if (!sourceFor(operands[0], input, source, report)) {
      printFailure(operands[0], report);
      return exitCodeOf(report.outcome);
    }
    watchInterrupts();
    const bool drawProgress = !args.has("quiet") && ProgressBar::terminalAttached();
    OutputFile output(operands[1], outputOptionsFor(operands[0]));
    return exitCodeOf(convertOne(*host, source, output, *format, render, drawProgress));
  }

  // Many inputs into one folder.
  if (operands.empty()) return usageError("convert", "no input files given");
  if (!isFolder(*folder)) return usageError("convert", "'" + *folder + "' is not a folder");
  if (!format) format = OutputFormat::Png;
  for (const auto& operand : operands) {
    if (operand == "-") return usageError("convert", "standard input cannot be one of many inputs");
  }
  // Inputs of the same name from different folders would overwrite each
  // other's output; say so before anything is written.
  std::vector<std::string> outputs;
  std::map<std::string, std::string> writtenBy;
  for (const auto& operand : operands) {
    outputs.push_back(outputPathFor(*folder, operand, *format));
    const auto [it, fresh] = writtenBy.emplace(outputs.back(), operand);
    if (!fresh) {
      return usageError("convert", "'" + it->second + "' and '" + operand +
                                       "' would both be written to " + outputs.back());
    }
  }
  // No output may replace any of the inputs, not only its own.
  OutputOptions everyInput;
  for (const auto& operand : operands) {
    if (const auto id = FileIdentity::ofPath(operand)) everyInput.inputs.push_back(*id);
  }
  auto host = openHost(args);
  if (!host) return kExitFailed;
  watchInterrupts();
  const bool quiet = args.has("quiet");
  const int worst = runInWorkers(
      operands.size(), static_cast<int>(jobs),
      [&](std::size_t i) {
        OutputFile output(outputs[i], everyInput);
        const Outcome outcome = convertOne(*host, Source::file(operands[i]), output, *format,
                                           render, false);
        if (outcome == Outcome::Ok && !quiet) {
          std::printf("%s -> %s\n", operands[i].c_str(), outputs[i].c_str());
        }
        return exitCodeOf(outcome);
      },
      [] { return interrupted(); }, {},
      [&](std::size_t i, const WorkerResult& result) {
        std::fputs(result.errors.c_str(), stderr);
        if (result.signal != 0) printError(operands[i] + ": " + describeSignal(result.signal));
      });
  return interrupted() ? std::max(worst, kExitCancelled) : worst;
}

}  // namespace host::cli
