// SPDX-License-Identifier: MIT
// pixwright gallery -o DIR INPUT...: a contact sheet of a folder tree. Every
// picture gets a thumbnail, a full-size PNG and an SVG under DIR, and
// DIR/index.html shows them all (see gallery_page.h).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/cli/batch.h"
#include "host/cli/commands.h"
#include "host/cli/common.h"
#include "host/cli/exit_status.h"
#include "host/cli/gallery_page.h"
#include "host/cli/progress_bar.h"
#include "host/cli/sizing.h"
#include "host/lib/outcome.h"
#include "host/lib/render.h"
#include "host/limits.h"

namespace host::cli {
namespace {

constexpr const char* kFullFolder = "full";
constexpr const char* kThumbFolder = "thumbs";

struct GalleryPaths {
  std::string png, svg, thumbnail;  // below the gallery folder
};

// The planned PNG is DIR/full/<name>.png; the SVG sits beside it and the
// thumbnail mirrors it under DIR/thumbs.
GalleryPaths pathsOf(const std::string& plannedPng, const std::string& folder) {
  GalleryPaths paths;
  paths.png = plannedPng.substr(folder.size() + 1);
  const std::string stem = paths.png.substr(0, paths.png.size() - 4);  // without ".png"
  paths.svg = stem + ".svg";
  paths.thumbnail = kThumbFolder + paths.png.substr(std::strlen(kFullFolder));
  return paths;
}

// The size a PNG's header gives; false when it is not a PNG.
bool pngSize(const std::string& path, std::int32_t& width, std::int32_t& height) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char header[24];
  const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
  std::fclose(file);
  if (!read || std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  auto word = [&](int at) {
    return static_cast<std::int32_t>(std::uint32_t(header[at]) << 24 |
                                     std::uint32_t(header[at + 1]) << 16 |
                                     std::uint32_t(header[at + 2]) << 8 | header[at + 3]);
  };
  width = word(16);
  height = word(20);
  return true;
}

// The message of a failed job without the "pixwright: <file>: " it starts with.
std::string errorText(const std::string& errors, const std::string& file) {
  std::string text = errors;
  const std::string lead = std::string(kProgramName) + ": " + file + ": ";
  if (text.rfind(lead, 0) == 0) text.erase(0, lead.size());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

struct GallerySettings {
  RenderOptions render;
  SizeRequest size;  // of the full-size outputs: --dpi
  std::int32_t thumbnailSize = kGalleryThumbnailDefaultSize;
  std::size_t onePageMax = kGalleryOnePageDefault;
};

int renderGalleryItem(FilterHost& host, const std::string& input, const std::string& folder,
                      const GalleryPaths& paths, const GallerySettings& settings,
                      const OutputOptions& outputOptions) {
  const Source source = Source::file(input);
  Picture picture;
  Report report = host.openPicture(source, picture, nullptr);
  if (report.ok() && interrupted()) report = {Outcome::Cancelled, "was cancelled"};
  if (!report.ok()) {
    printFailure(input, report);
    return openFailureStatus(host, source, report);
  }
  SizeRequest full = settings.size;
  SizeRequest thumb;
  thumb.width = thumb.height = settings.thumbnailSize;
  const struct {
    const std::string& path;
    OutputFormat format;
    const SizeRequest& size;
  } outputs[] = {{paths.png, OutputFormat::Png, full},
                 {paths.svg, OutputFormat::Svg, full},
                 {paths.thumbnail, OutputFormat::Png, thumb}};
  for (const auto& out : outputs) {
    const std::string path = folder + "/" + out.path;
    if (const int made = makeOutputFolders(folderOf(path)); made != kExitOk) return made;
    RenderOptions render = settings.render;
    sizeOutput(picture, out.size, render);
    RenderStop stop = RenderStop::None;
    render.stoppedBy = &stop;
    std::string error;
    OutputFile output(path, outputOptions);
    if (!output.open(error)) {
      printError(input + ": " + error);
      return exitStatusOf(output);
    }
    if (!renderLayer(*picture.layer, out.format, output, render, error)) {
      printError(input + ": " + error);
      return exitStatusOf(stop, output);
    }
  }
  return kExitOk;
}

std::string sizeText(const FileInfo& info, std::int32_t width, std::int32_t height) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f x %.2f in, %d x %d px", info.widthInches,
                info.heightInches, width, height);
  return text;
}

int runGallery(const Arguments& args) {
  if (!applyDpi(args, "gallery")) return kExitUsage;
  GallerySettings settings;
  if (!parseBackgroundOption(args, "gallery", settings.render)) return kExitUsage;
  if (const auto text = args.value("dpi"))
    settings.render.dpi = static_cast<int>(*parseNumber(*text, 1, kMaxDpi));
  if (!parseSizeRequest(args, "gallery", settings.size)) return kExitUsage;
  if (const auto text = args.value("size")) {
    const auto n = parseNumber(*text, kGalleryThumbnailMinSize, kGalleryThumbnailMaxSize);
    if (!n) {
      return usageError("gallery", "-s needs a size from " +
                                       std::to_string(kGalleryThumbnailMinSize) + " to " +
                                       std::to_string(kGalleryThumbnailMaxSize));
    }
    settings.thumbnailSize = static_cast<std::int32_t>(*n);
  }
  if (const auto text = args.value("page-limit")) {
    const auto n = parseNumber(*text, 1, 1000000000);
    if (!n) return usageError("gallery", "--page-limit needs a number of pictures from 1");
    settings.onePageMax = static_cast<std::size_t>(*n);
  }
  BatchSettings batch;
  if (!parseBatchSettings(args, "gallery", batch)) return kExitUsage;
  const auto folderOption = args.value("output");
  if (!folderOption)
    return usageError("gallery", "needs -o DIR, the folder the gallery is written to");
  if (args.operands().empty() && batch.inputs.fileList.empty()) {
    return usageError("gallery", "no input files given");
  }
  std::string folder = *folderOption;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  batch.plan.folder = folder + "/" + kFullFolder;
  batch.plan.extension = "png";

  auto host = openHost(args);
  if (!host) return kExitFailed;
  if (!makeFolders(folder)) return kExitFailed;
  const std::string indexPath = folder + "/index.html";
  if (batch.plan.existing == Existing::Refuse && FileIdentity::ofPath(indexPath)) {
    printError(indexPath + " exists (--overwrite replaces it, --skip-existing adds to it)");
    return kExitExists;
  }
  int worst = kExitOk;
  const auto entries = prepareBatch(*host, args.operands(), batch, worst);
  std::vector<GalleryItem> items(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    if (!entry.picture) continue;
    GalleryItem& item = items[i];
    item.name = entry.input.relative;
    const auto slash = item.name.rfind('/');
    item.folder = slash == std::string::npos ? "" : item.name.substr(0, slash);
    FileInfo info;
    if (host->info(Source::file(entry.input.path), info).ok()) {
      item.version =
          "WPG " + std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion);
      item.size = sizeText(info, info.widthPixels, info.heightPixels);
    }
  }
  const OutputOptions outputOptions = batchOutputOptions(entries, batch);
  const int ran = runBatch(
      entries, batch,
      [&](std::size_t i) {
        return renderGalleryItem(*host, entries[i].input.path, folder,
                                 pathsOf(entries[i].output.path, folder), settings, outputOptions);
      },
      [&](std::size_t i, const JobResult& result) {
        if (!entries[i].picture) return;
        GalleryItem& item = items[i];
        const auto& entry = entries[i];
        const GalleryPaths paths = pathsOf(entry.output.path, folder);
        if (result.exitCode != kExitOk || result.signal != 0) {
          item.error = entry.output.action == PlannedOutput::Action::Fail
                           ? entry.output.reason
                           : (result.signal != 0 ? "the conversion crashed (signal " +
                                                       std::to_string(result.signal) + ")"
                                                 : errorText(result.errors, entry.input.path));
          return;
        }
        item.png = paths.png;
        item.svg = paths.svg;
        item.thumbnail = paths.thumbnail;
        pngSize(folder + "/" + paths.thumbnail, item.thumbnailWidth, item.thumbnailHeight);
        FileInfo info;
        std::int32_t width = 0, height = 0;
        if (host->info(Source::file(entry.input.path), info).ok() &&
            pngSize(folder + "/" + paths.png, width, height)) {
          item.size = sizeText(info, width, height);
        }
      });
  worst = std::max(worst, ran);
  // Entries interrupted before they ran have no picture and no error.
  std::string title = "Pictures in";
  for (const auto& operand : args.operands()) title += " " + operand;
  std::vector<GalleryItem> shown;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].picture) shown.push_back(std::move(items[i]));
  }
  OutputOptions pageOptions = outputOptions;
  pageOptions.existing = ExistingOutput::Replace;  // refused above unless asked for
  // The folder pages first: the index that links them appears last.
  auto pages = galleryPages(title, shown, settings.onePageMax);
  std::rotate(pages.begin(), pages.begin() + 1, pages.end());
  for (const auto& page : pages) {
    const std::string path = folder + "/" + page.path;
    if (const int made = makeOutputFolders(folderOf(path)); made != kExitOk)
      return std::max(worst, made);
    OutputFile file(path, pageOptions);
    std::string error;
    if (!file.open(error) ||
        std::fwrite(page.html.data(), 1, page.html.size(), file.stream()) != page.html.size() ||
        !file.commit(error)) {
      if (error.empty()) error = "cannot write " + path;
      file.abandon();
      printError(error);
      return std::max(worst, exitStatusOf(file));
    }
  }
  if (!batch.quiet && batch.report != "-") std::printf("%s\n", indexPath.c_str());
  return worst;
}

}  // namespace

const Command& galleryCommand() {
  static const Command command = [] {
    Command c;
    c.name = "gallery";
    c.usages = {"-o DIR [-r] [OPTION]... INPUT..."};
    c.summary =
        "Write a contact sheet of pictures and folders of them: DIR/index.html shows\n"
        "every picture's thumbnail, name, version, size or error, and links to a\n"
        "full-size PNG and SVG of each. Plain HTML and CSS; open it from disk.";
    c.options = {{"size", 's', true, "SIZE",
                  "thumbnails fit a SIZE x SIZE square (default " +
                      std::to_string(kGalleryThumbnailDefaultSize) + ")"},
                 {"page-limit", 0, true, "N",
                  "more pictures than N: an index of folders and a page each (default " +
                      std::to_string(kGalleryOnePageDefault) + ")"},
                 kBackgroundOption,
                 kDpiOption};
    for (auto& o : batchOptions()) c.options.push_back(o);
    c.options.push_back(kFilterOption);
    c.examples = {"pixwright gallery -o sheet -r clipart", "xdg-open sheet/index.html",
                  "pixwright gallery -o sheet --skip-existing -r clipart"};
    c.run = runGallery;
    return c;
  }();
  return command;
}

}  // namespace host::cli
