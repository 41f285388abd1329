// SPDX-License-Identifier: MIT
#include "host/lib/filter_host.h"

#include <cstdlib>
#include <new>

#include "filter/boundary/result_codes.h"
#include "filter/gen/errors.h"
#include "host/lib/filter_locator.h"
#include "host/lib/host_stream.h"
#include "host/lib/input_bytes.h"
#include "platform/graphics/image.h"

namespace host {
namespace {

// Layers come one per load; a few slots, grown a few at a time.
constexpr std::uint32_t kLayerGrowStep = 4;

// The records of one request, released whatever the filter did.
class Request {
 public:
  Request(glib::HostServices* services, const Source& source) {
    context.services = services;
    context.message = &message;
    context.layers.growStep = kLayerGrowStep;
    // The filter only reads the memory source; RequestInput has made sure
    // it is not empty (0 would send the filter after a file by name).
    context.memoryData = const_cast<std::uint8_t*>(source.bytes.data());
    context.memorySize = static_cast<std::uint32_t>(source.bytes.size());
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() {
    for (std::uint32_t i = 0; i < context.layers.count; ++i) {
      Layer::release(static_cast<glib::LayerRecord*>(context.layers.items[i]));
    }
    std::free(context.layers.items);
  }

  // Takes the newest layer out of the list; the others are released with
  // the request.
  glib::LayerRecord* takeLastLayer() {
    if (context.layers.count == 0) return nullptr;
    return static_cast<glib::LayerRecord*>(context.layers.items[--context.layers.count]);
  }

  std::string filterMessage() const { return message.c_str(); }

  glib::HostContext context;
  gen::basic_string<char> message;
};

// What the user value of a load points to: the sink, and whether it asked
// to stop (the filter then answers BADI, which is no damage).
struct ProgressRelay {
  ProgressSink* sink;
  bool stopped = false;
};

bool relayProgress(glib::ProgressInfo* info) {
  auto* relay = reinterpret_cast<ProgressRelay*>(info->userValue);
  if (relay == nullptr || relay->sink == nullptr) return true;
  if (!relay->sink->report(info->total, info->current, info->message.c_str())) {
    relay->stopped = true;
  }
  return !relay->stopped;
}

Report outOfMemory() {
  Report report{Outcome::Failed, "out of memory"};
  report.outOfMemory = true;
  return report;
}

// Runs a call into the filter: the two exceptions it may let out, and the
// allocator's, become the report of the request.
template <class Call>
Report guarded(Call&& call) {
  try {
    call();
    return {};
  } catch (const gen::genlib_out_of_memory&) {
    return outOfMemory();
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  } catch (const gen::genlib_error&) {
    return {Outcome::Failed, "the filter failed on this file"};
  }
}

// What one request reads: a memory source as it is, or the first part of a
// file (or of standard input), read on while the request ends in damage
// before the input's end: a picture ends at its end record, so what follows
// it is never read. Checked before the filter sees it: nothing empty and
// nothing beyond the filter's 32-bit sizes.
class RequestInput {
 public:
  // emptyOutcome: what an empty file is to this request.
  bool open(const Source& given, Report& report, Outcome emptyOutcome,
            std::uint64_t limit = kFirstReadBytes) {
    source_ = given;
    if (!given.inMemory) {
      Outcome outcome = Outcome::Ok;
      std::string message;
      if (!file_.open(given.isStandardInput ? "-" : given.name, outcome, message, {}, limit)) {
        report = {outcome, message};
        report.outOfMemory = file_.outOfMemory();
        return false;
      }
      fromFile_ = true;
      source_ = Source::memory(file_.bytes(), given.name);
      if (source_.bytes.empty()) {
        report = {emptyOutcome, file_.isStream() ? "is empty (nothing was written to it)"
                                                 : "is not a WPG picture"};
        report.notWpg = true;
        return false;
      }
      return true;
    }
    if (source_.bytes.empty()) {
      report = {Outcome::Damaged, "is empty"};
      return false;
    }
    if (source_.bytes.size() > kMaxInputBytes) {
      report = {Outcome::Unreadable, "cannot be read: larger than 4 GiB"};
      return false;
    }
    return true;
  }

  // After a request that report ended: true when it is worth another try
  // on more of the input, which is then read. A failed read replaces report.
  bool retry(Report& report) {
    // Without a signature in its first part, no more of it makes a picture.
    if (report.outcome != Outcome::Damaged || report.notWpg || !fromFile_ || file_.complete()) {
      return false;
    }
    Outcome outcome = Outcome::Ok;
    std::string message;
    if (!file_.readMore(outcome, message)) {
      report = {outcome, message};
      report.outOfMemory = file_.outOfMemory();
      return false;
    }
    source_ = Source::memory(file_.bytes(), source_.name);
    return true;
  }

  // Always a memory source.
  const Source& source() const { return source_; }
  // Whether source holds all of the input.
  bool complete() const { return !fromFile_ || file_.complete(); }
  // A file's own size and time: the filter sees only the bytes read.
  std::uint64_t fileSize(std::uint64_t otherwise) const {
    return fromFile_ ? file_.size() : otherwise;
  }
  std::int64_t fileTime(std::int64_t otherwise) const {
    return fromFile_ ? file_.modTime() : otherwise;
  }

 private:
  InputBytes file_;
  Source source_;
  bool fromFile_ = false;
};

}  // namespace

std::unique_ptr<FilterHost> FilterHost::open(const std::string& explicitPath, std::string& error) {
  const std::string path = locateFilter(explicitPath);
  if (path.empty()) {
    const char* variable = std::getenv(kFilterPathVariable);
    if (!explicitPath.empty()) {
      error = "no filter module at " + explicitPath;
    } else if (variable != nullptr && *variable != '\0') {
      error = std::string("no filter module at ") + variable + " (named by " + kFilterPathVariable +
              ")";
    } else {
      error = std::string("cannot find the filter module ") + kFilterFileName + " (set " +
              kFilterPathVariable + " to its path)";
    }
    return nullptr;
  }
  std::unique_ptr<FilterHost> host(new FilterHost);
  host->module_ = FilterModule::open(path, error);
  if (!host->module_) return nullptr;
  if (!host->registrations_.registerFilter(*host->module_)) {
    error = "the filter at " + path + " registered no format";
    return nullptr;
  }
  host->services_.pictureDecoder = &host->decoder_;
  return host;
}

FilterHost::~FilterHost() = default;

Report FilterHost::explain(Report report, const Source& source, const std::string& filterMessage) {
  switch (report.outcome) {
    case Outcome::Unreadable: report.message = "cannot be read"; break;
    case Outcome::Unsupported:
      report.message = filterMessage.empty()
                           ? std::string("is a WPG picture this filter does not read")
                           : "is not supported: " + filterMessage;
      break;
    case Outcome::Damaged:
    case Outcome::NotWpg:
      // The format test tells a file that is no WPG at all from a damaged one.
      if (checkBytes(source, false).outcome == Outcome::NotWpg) {
        report.message = "is not a WPG picture";
        report.notWpg = true;
      } else if (const Report typed = checkBytes(source); typed.outcome == Outcome::NotWpg) {
        // The file type tells the family's documents apart, as check does:
        // no WPG picture either, not a damaged one.
        report.message = typed.message;
        report.notWpg = true;
      } else {
        report.message = "is a damaged WPG picture";
      }
      break;
    default: break;
  }
  return report;
}

namespace {

// The format test leaves the stream just past the signature; the prefix
// goes on with the data offset, product type, file type and the versions.
// The file type every picture of the family carries; the family's other
// files (word-processor documents above all) share the signature.
constexpr std::uint8_t kPictureFileType = 0x16;

Report withPrefixVersions(VStream* stream) {
  Report report;
  std::uint8_t rest[8];
  if (stream->read(rest, sizeof rest, 1) == 1) {
    // What the shared MIME type reads too: a file of another type is no
    // picture, whatever its signature.
    if (rest[5] != kPictureFileType) {
      return {Outcome::NotWpg, "is not a WPG picture (a document with the same signature)"};
    }
    report.majorVersion = rest[6];
    report.minorVersion = rest[7];
  }
  return report;
}

}  // namespace

Report FilterHost::check(const std::string& path) { return checkSource(Source::file(path)); }

Report FilterHost::checkSource(const Source& source) {
  Report report;
  RequestInput input;
  // The signature and the prefix are near the start: a file is read no further.
  if (!input.open(source, report, Outcome::NotWpg, kProbeBytes)) return report;
  return checkBytes(input.source());
}

Report FilterHost::refuseStream(const Source& given, const Source& start) {
  // A stream that goes on is read no further once its start shows no
  // picture.
  if (given.isStandardInput && checkBytes(start, false).outcome == Outcome::NotWpg) {
    return {Outcome::NotWpg, "is not a WPG picture"};
  }
  return {};
}

Report FilterHost::checkBytes(const Source& source, bool pictureType) {
  MemoryStream stream(source.bytes);
  auto* checkFormat = format().entry.checkFormat;
  if (checkFormat == nullptr) return {Outcome::Failed, "the filter registered no format test"};
  switch (checkFormat(&stream)) {
    case glib::RCOK:
      if (!pictureType) return {};
      return withPrefixVersions(&stream);
    case glib::NSUP: return {Outcome::NotWpg, "is not a WPG picture"};
    default: return {Outcome::Damaged, "cannot be searched for a WPG signature"};
  }
}

Report FilterHost::info(const Source& given, FileInfo& out) {
  Report report;
  RequestInput input;
  if (!input.open(given, report, Outcome::Damaged)) return report;
  if (!input.complete() && !(report = refuseStream(given, input.source())).ok()) return report;
  do {
    report = infoOf(input.source(), input.fileSize(0), input.fileTime(0), out);
  } while (input.retry(report));
  return report;
}

Report FilterHost::load(const Source& given, std::unique_ptr<Layer>& layer,
                        ProgressSink* progress) {
  layer.reset();
  Report report;
  RequestInput input;
  if (!input.open(given, report, Outcome::Damaged)) return report;
  if (!input.complete() && !(report = refuseStream(given, input.source())).ok()) return report;
  do {
    report = loadOf(input.source(), layer, progress);
  } while (input.retry(report));
  return report;
}

Report FilterHost::openPicture(const Source& given, Picture& picture, ProgressSink* progress) {
  picture = Picture{};
  Report report;
  RequestInput input;
  if (!input.open(given, report, Outcome::Damaged)) return report;
  if (!input.complete() && !(report = refuseStream(given, input.source())).ok()) return report;
  // The load first: only it tells why a picture is refused.
  do {
    report = loadOf(input.source(), picture.layer, progress);
  } while (input.retry(report));
  if (report.outcome == Outcome::Cancelled) return report;
  // What it tells of a picture that did not load is still worth telling.
  const Report described =
      infoOf(input.source(), input.fileSize(0), input.fileTime(0), picture.info);
  picture.described = described.ok();
  if (report.ok() && !described.ok()) {
    picture.layer.reset();
    return described;
  }
  if (report.ok()) picture.warnings = report.warnings;
  return report;
}

Report FilterHost::infoOf(const Source& source, std::uint64_t fileSize, std::int64_t fileTime,
                          FileInfo& out) {
  Request request(&services_, source);
  glib::WPGInfo* record = nullptr;
  std::uint32_t code = glib::BADI;
  Report report = guarded([&] { code = module_->getFileInfo("", &request.context, &record); });
  // The record is ours on every path, filled or not.
  std::unique_ptr<glib::WPGInfo> info(record);
  if (!report.ok()) return report;
  report.outcome = outcomeOfResult(code);
  if (report.ok() && info) {
    out.majorVersion = info->majorVersion;
    out.minorVersion = info->minorVersion;
    out.widthInches = info->widthInches;
    out.heightInches = info->heightInches;
    out.widthPixels = info->widthPixels;
    out.heightPixels = info->heightPixels;
    out.fileSize = fileSize != 0 ? fileSize : info->fileSize;
    out.fileTime = fileTime != 0 ? fileTime : info->fileTime;
    out.formatName = info->formatName != nullptr ? info->formatName : "";
    return report;
  }
  if (report.ok()) report.outcome = Outcome::Damaged;
  return explain(report, source, request.filterMessage());
}

Report FilterHost::loadOf(const Source& source, std::unique_ptr<Layer>& layer,
                          ProgressSink* progress) {
  layer.reset();
  Request request(&services_, source);
  ProgressRelay relay{progress};
  if (progress != nullptr) {
    request.context.progress = &relayProgress;
    request.context.userValue = reinterpret_cast<std::uintptr_t>(&relay);
  }
  std::uint32_t code = glib::BADI;
  decoder_.startLoad(kMaxDecodedPixels, drawnPixels_);
  Report report = guarded([&] { code = module_->loadImageData("", &request.context); });
  if (!report.ok()) return report;
  if (relay.stopped && code != glib::RCOK) return {Outcome::Cancelled, "was cancelled"};
  report.outcome = outcomeOfResult(code);
  if (!report.ok()) return explain(report, source, request.filterMessage());
  glib::LayerRecord* record = request.takeLastLayer();
  if (record == nullptr || record->raster.image == nullptr) {
    Layer::release(record);
    return {Outcome::Damaged, "holds no picture"};
  }
  layer = std::make_unique<Layer>(record);
  // What the filter left out it records in the picture as comments; what
  // the decoder refused it notes itself.
  if (const GpMetafile* picture = platform::graphics::asMetafile(layer->nativePicture())) {
    report.warnings = picture->content->comments;
  }
  for (auto& note : decoder_.takeNotes()) report.warnings.push_back(std::move(note));
  return report;
}

}  // namespace host
