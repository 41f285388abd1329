// SPDX-License-Identifier: MIT
// The host side of the filter contract in one object: it loads a filter
// module, registers it, and answers format tests, information requests and
// loads for a file or a block of memory, owning everything the filter hands
// back. One request at a time (the records of a request are shared).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/lib/filter_module.h"
#include "host/lib/layer.h"
#include "host/lib/outcome.h"
#include "host/lib/picture_decoder.h"
#include "host/lib/registration.h"

namespace host {

// What GetFileInfo reports, copied out of the filter's record.
struct FileInfo {
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  double widthInches = 0;
  double heightInches = 0;
  std::int32_t widthPixels = 0;
  std::int32_t heightPixels = 0;
  std::uint64_t fileSize = 0;
  std::int64_t fileTime = 0;  // a file's modification time; 0 for memory
  std::string formatName;
};

// Receives the filter's progress reports: current is -1 first, then the
// steps done out of total, then -2. Answering false stops the load.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual bool report(std::uint32_t total, std::int32_t current, const char* message) = 0;
};

// A file by name ("-": standard input), or bytes already in memory. A file
// is read as far as the picture goes (see input_bytes.h) at each request,
// and the filter reads the bytes from memory; memory is used as it is.
struct Source {
  static Source file(std::string path) { return Source{std::move(path), {}, false}; }
  static Source memory(std::span<const std::uint8_t> bytes, std::string name) {
    return Source{std::move(name), bytes, true};
  }
  // Read once: one request only.
  static Source standardInput() { return Source{"standard input", {}, false, true}; }
  std::string name;                     // the path, or what messages call the source
  std::span<const std::uint8_t> bytes;  // a memory source's bytes
  bool inMemory = false;
  bool isStandardInput = false;
};

// The result of one request: the outcome, and for anything but Ok a message
// that completes "<file> ...", e.g. "cannot be read: No such file or directory".
struct Report {
  Outcome outcome = Outcome::Ok;
  std::string message;
  // The versions the prefix names, after a format test that found one;
  // -1 when the prefix after the signature cannot be read.
  int majorVersion = -1;
  int minorVersion = -1;
  // After a load that succeeded: what was left out of the picture and why,
  // one sentence each (the load's result does not change for them).
  std::vector<std::string> warnings{};
  // A Failed outcome that was the memory running out.
  bool outOfMemory = false;
  // A Damaged outcome of bytes in which the format test finds no WPG
  // picture at all (the message then says "is not a WPG picture"), or a
  // document of the family that shares the signature.
  bool notWpg = false;
  bool ok() const { return outcome == Outcome::Ok; }
};

// A picture opened whole: the layer the filter loaded, what GetFileInfo
// tells about it (its page) and what the load left out.
struct Picture {
  std::unique_ptr<Layer> layer;
  FileInfo info;
  // Whether info holds GetFileInfo's answer (also when the load then failed).
  bool described = false;
  std::vector<std::string> warnings;
};

class FilterHost {
 public:
  // Finds the filter (see filter_locator.h), loads and registers it.
  static std::unique_ptr<FilterHost> open(const std::string& explicitPath, std::string& error);
  FilterHost(const FilterHost&) = delete;
  FilterHost& operator=(const FilterHost&) = delete;
  ~FilterHost();

  const std::string& modulePath() const { return module_->path(); }
  const RegisteredFormat& format() const { return registrations_.at(0); }

  // What is a WPG picture, the same for every host: the registered format
  // test finds the signature (within the first 3 KiB), and the prefix after
  // it names the picture file type, as the shared MIME type reads it. Ok
  // with the versions the prefix names (1 or 2 are the ones the filter
  // reads, others load as Unsupported); NotWpg for no signature, or a file
  // of the family that is no picture (a word-processor document).
  Report check(const std::string& path);
  Report checkSource(const Source& source);
  Report info(const Source& source, FileInfo& info);
  // On success layer holds the picture.
  Report load(const Source& source, std::unique_ptr<Layer>& layer, ProgressSink* progress);
  // The most output pixels the next loads are drawn at (0: not known):
  // their embedded pictures are decoded within a budget of that size.
  void setDrawnPixels(std::int64_t pixels) { drawnPixels_ = pixels; }
  // The format test, the information and the load from one reading of
  // source: what every host opens a picture with. The picture must be
  // released before this host.
  Report openPicture(const Source& source, Picture& picture, ProgressSink* progress);

  const PictureDecoder& decoder() const { return decoder_; }

 private:
  FilterHost() = default;
  // Completes a failed report with a message for the user.
  Report explain(Report report, const Source& source, const std::string& filterMessage);
  // The format test, and with pictureType the file type the prefix names.
  Report checkBytes(const Source& source, bool pictureType = true);
  // NotWpg for standard input whose start (the part read of a longer
  // stream) holds no WPG picture, else Ok.
  Report refuseStream(const Source& given, const Source& start);
  // The requests on bytes in memory.
  Report infoOf(const Source& source, std::uint64_t fileSize, std::int64_t fileTime,
                FileInfo& info);
  Report loadOf(const Source& source, std::unique_ptr<Layer>& layer, ProgressSink* progress);

  // Declared first, so it is unloaded after everything it handed out.
  std::unique_ptr<FilterModule> module_;
  Registrations registrations_;
  PictureDecoder decoder_;
  std::int64_t drawnPixels_ = 0;
  glib::HostServices services_{};
};

}  // namespace host
