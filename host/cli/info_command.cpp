// pixwright info: what GetFileInfo reports about each file.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/lib/outcome.h"

namespace host::cli {
namespace {

// Inches as a person reads them.
std::string inches(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Inches for a program: the shortest text that reads back as the same double.
std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void printText(const std::string& file, const FileInfo& info) {
  std::printf("%s: WPG %u.%u, %s x %s in, %d x %d px, %u bytes\n", file.c_str(),
              info.majorVersion, info.minorVersion,
              inches(info.widthInches).c_str(),
              inches(info.heightInches).c_str(), info.widthPixels, info.heightPixels,
              info.fileSize);
}

std::string jsonObject(const std::string& file, const Report& report, const FileInfo& info) {
  std::string out = "{\"file\": " + jsonString(file);
  if (!report.ok()) {
    return out + ", \"ok\": false, \"exitCode\": " + std::to_string(exitCodeOf(report.outcome)) +
           ", \"error\": " + jsonString(report.message) + "}";
  }
  out += ", \"ok\": true";
  out += ", \"format\": " + jsonString(info.formatName);
  out += ", \"majorVersion\": " + std::to_string(info.majorVersion);
  out += ", \"minorVersion\": " + std::to_string(info.minorVersion);
  out += ", \"widthInches\": " + jsonNumber(info.widthInches);
  out += ", \"heightInches\": " + jsonNumber(info.heightInches);
  out += ", \"widthPixels\": " + std::to_string(info.widthPixels);
  out += ", \"heightPixels\": " + std::to_string(info.heightPixels);
  out += ", \"fileSize\": " + std::to_string(info.fileSize);
  return out + "}";
}

}  // namespace

int runInfo(const Args& argv) {
  Arguments args;
  std::string error;
  if (!args.parse(argv, {kFilterOption, kDpiOption, {"json", 0, false}}, error)) {
    return usageError("info", error);
  }
  if (args.operands().empty()) return usageError("info", "no file given");
  if (!applyDpi(args, "info")) return kExitUsage;
  auto host = openHost(args);
  if (!host) return kExitFailed;

  const bool json = args.has("json");
  Outcome worst = Outcome::Ok;
  std::vector<std::uint8_t> input;
  if (json) std::printf("[");
  bool first = true;
  for (const auto& operand : args.operands()) {
    Source source;
    Report report;
    FileInfo info;
    if (sourceFor(operand, input, source, report)) report = host->info(source, info);
    worst = worse(worst, report.outcome);
    if (json) {
      std::printf("%s\n  %s", first ? "" : ",", jsonObject(operand, report, info).c_str());
      if (!report.ok()) printFailure(operand, report);
    } else if (report.ok()) {
      printText(operand, info);
    } else {
      printFailure(operand, report);
    }
    first = false;
  }
  if (json) std::printf("\n]\n");
  return exitCodeOf(worst);
}

}  // namespace host::cli
