// SPDX-License-Identifier: MIT
// pixwright info: what GetFileInfo reports about each file (its declared
// page), and the size of what it draws, which is what convert writes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/cli/batch.h"
#include "host/cli/batch_report.h"
#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/exit_status.h"
#include "host/cli/sizing.h"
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

// The sizes convert writes: what the picture draws, and its page (--page).
struct Drawn {
  Report report;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pageWidth = 0;
  std::int32_t pageHeight = 0;
};

Drawn measure(const Picture& picture, const Report& opened, const SizeRequest& request) {
  Drawn drawn;
  drawn.report = opened;
  SizeRequest page = request;
  page.page = true;
  if (picture.layer) {
    const OutputSize size = sizeFor(picture, request);
    const OutputSize whole = sizeFor(picture, page);
    drawn.width = size.width;
    drawn.height = size.height;
    drawn.pageWidth = whole.width;
    drawn.pageHeight = whole.height;
  } else {
    // Without a load the page is what the filter tells.
    drawn.pageWidth = picture.info.widthPixels;
    drawn.pageHeight = picture.info.heightPixels;
  }
  return drawn;
}

void printText(const std::string& file, const FileInfo& info, const Drawn& drawn) {
  std::printf("%s: WPG %u.%u, page %s x %s in (%d x %d px), ", file.c_str(), info.majorVersion,
              info.minorVersion, inches(info.widthInches).c_str(),
              inches(info.heightInches).c_str(), drawn.pageWidth, drawn.pageHeight);
  if (drawn.report.ok()) {
    std::printf("drawn %d x %d px, ", drawn.width, drawn.height);
  } else {
    std::printf("drawn area unknown (%s), ", describe(drawn.report.outcome));
  }
  std::printf("%llu bytes\n", static_cast<unsigned long long>(info.fileSize));
}

std::string jsonObject(const std::string& file, const Report& report, int status,
                       const FileInfo& info, const Drawn& drawn) {
  std::string out = "{\"file\": " + jsonString(file);
  if (!isUtf8(file)) out += ", \"fileBase64\": " + jsonString(base64(file));
  if (!report.ok()) {
    return out + ", \"ok\": false, \"exitCode\": " + std::to_string(status) +
           ", \"error\": " + jsonString(report.message) + "}";
  }
  out += ", \"ok\": true";
  out += ", \"format\": " + jsonString(info.formatName);
  out += ", \"majorVersion\": " + std::to_string(info.majorVersion);
  out += ", \"minorVersion\": " + std::to_string(info.minorVersion);
  // widthInches .. heightPixels: the page the file declares.
  out += ", \"widthInches\": " + jsonNumber(info.widthInches);
  out += ", \"heightInches\": " + jsonNumber(info.heightInches);
  out += ", \"widthPixels\": " + std::to_string(drawn.pageWidth);
  out += ", \"heightPixels\": " + std::to_string(drawn.pageHeight);
  if (drawn.report.ok()) {
    out += ", \"drawnWidthPixels\": " + std::to_string(drawn.width);
    out += ", \"drawnHeightPixels\": " + std::to_string(drawn.height);
  } else {
    out += ", \"drawnWidthPixels\": null, \"drawnHeightPixels\": null, \"drawnError\": " +
           jsonString(drawn.report.message);
  }
  out += ", \"fileSize\": " + std::to_string(info.fileSize);
  return out + "}";
}

int runInfo(const Arguments& args) {
  if (args.operands().empty()) return usageError("info", "no file given");
  if (!applyDpi(args, "info")) return kExitUsage;
  InputSelection selection;
  if (!parseWalkOptions(args, "info", selection)) return kExitUsage;
  const bool json = args.has("json");
  const bool lines = args.has("json-lines");
  if (json && lines) return usageError("info", "give one of --json and --json-lines");
  SizeRequest request;
  if (!parseSizeRequest(args, "info", request)) return kExitUsage;
  auto host = openHost(args);
  if (!host) return kExitFailed;

  int listed = kExitOk;
  const auto inputs = selectInputs(args.operands(), selection, listed);
  int worst = listed;
  if (json) std::printf("[");
  bool first = true;
  std::size_t shown = 0, failed = 0;
  for (const auto& file : inputs) {
    if (!file.brokenLink.empty()) {
      printError(file.path + ": skipped: " + file.brokenLink);
      continue;
    }
    Picture picture;
    const Source source = sourceFor(file.path);
    Report report = host->openPicture(source, picture, nullptr);
    const int status = report.ok() ? kExitOk : openFailureStatus(*host, source, report);
    // In a folder, files that are not pictures are not listed.
    if (file.found && status == kExitNotWpg) continue;
    // A picture described but not loaded has its information and an error.
    Drawn drawn = measure(picture, picture.described ? report : Report{}, request);
    if (picture.described) report = Report{};
    const FileInfo& info = picture.info;
    worst = std::max({worst, report.ok() ? kExitOk : status, exitStatusOf(drawn.report)});
    ++shown;
    if (!report.ok() || !drawn.report.ok()) ++failed;
    if (json) {
      std::printf(
          "%s\n  %s", first ? "" : ",",
          jsonObject(file.path, report, report.ok() ? kExitOk : status, info, drawn).c_str());
    } else if (lines) {
      // A line each, written as it is known: a consumer reads a million
      // files' worth as they come.
      std::printf(
          "%s\n",
          jsonObject(file.path, report, report.ok() ? kExitOk : status, info, drawn).c_str());
      std::fflush(stdout);
    } else if (report.ok()) {
      printText(file.path, info, drawn);
    }
    if (!report.ok()) printFailure(file.path, report);
    if (!drawn.report.ok()) printFailure(file.path, drawn.report);
    first = false;
  }
  if (json) std::printf("\n]\n");
  if (lines) {
    std::printf("{\"summary\": {\"files\": %zu, \"failed\": %zu, \"exitCode\": %d}}\n", shown,
                failed, worst);
  }
  return worst;
}

}  // namespace

const Command& infoCommand() {
  static const Command command = [] {
    Command c;
    c.name = "info";
    c.usages = {"[OPTION]... FILE|FOLDER..."};
    c.summary =
        "Show each picture's version, the page it declares (inches and pixels), the\n"
        "size of what it draws (what convert writes) and its file size.";
    c.options = {
        {"json", 0, false, "", "the same fields as a JSON array"},
        {"json-lines", 0, false, "", "an object a line as each file is read, and a summary"}};
    for (auto& o : walkOptions()) c.options.push_back(o);
    c.options.push_back(kDpiOption);
    c.options.push_back(kFilterOption);
    c.examples = {"pixwright info drawing.wpg", "pixwright info --json -r clipart",
                  "pixwright info --dpi 300 drawing.wpg"};
    c.run = runInfo;
    return c;
  }();
  return command;
}

}  // namespace host::cli
