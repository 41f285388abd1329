// SPDX-License-Identifier: MIT
// A test's picture loaded and what it recorded. LoadedPicture runs the
// interpreter of the file's version straight over memory (so tests can reach
// the loader); ExportedPicture loads through the LoadImageData export the way
// a host does. Both show the recording in one vocabulary: ops() (the dump's
// operation lines), ops(call) (those of one call), dump() and render().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filter/boundary/host_records.h"
#include "filter/stream/vmem_stream.h"
#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"
#include "tests/support/wpg_builder.h"

namespace wpgtest {

// The stream position after which the first record of a built file starts.
constexpr std::uint32_t kFirstRecord = 16;

// The operation lines of a dump, its heading left out, and those of one call.
std::vector<std::string> dumpOps(const std::string& dump);
std::vector<std::string> opsOf(const std::vector<std::string>& ops, const std::string& call);

class LoadedPicture {
 public:
  // Interprets file (prefix included) with the interpreter of the version its
  // prefix names; host may be null.
  explicit LoadedPicture(const Bytes& file, glib::ProgressCallback progress = nullptr,
                         std::uintptr_t user = 0, glib::HostContext* host = nullptr);
  // Runs the information request instead of the load.
  LoadedPicture(const Bytes& file, glib::WPGInfo* info);
  ~LoadedPicture();
  LoadedPicture(const LoadedPicture&) = delete;
  LoadedPicture& operator=(const LoadedPicture&) = delete;

  bool ok = false;  // what load (or getInfo) returned
  glib::WPGLoader& loader() { return *loader_; }
  glib::WPG1& wpg1() { return static_cast<glib::WPG1&>(*loader_); }
  glib::WPG2& wpg2() { return static_cast<glib::WPG2&>(*loader_); }

  // Points the loader's stream at data, as a record would leave it standing
  // at its data.
  void feed(const Bytes& data);

  // The recording is ended on first use of any of these.
  std::string dump();    // the whole dump; "no picture\n" without one
  std::string header();  // its first line
  const std::vector<std::string>& ops();
  std::vector<std::string> ops(const std::string& call);
  // The picture rendered into width x height over background (straight ARGB).
  std::vector<std::uint32_t> render(int width, int height, std::uint32_t background = 0xFFFFFFFF);
  // The pixel at picture coordinates (x, y) (the y axis already turned over)
  // of the picture rendered 1:1 over its bounds on white; 0 outside them.
  std::uint32_t at(int x, int y);

 private:
  void endRecording();

  Bytes data_;
  std::unique_ptr<VMemStream> stream_;
  Bytes fed_;
  std::unique_ptr<VMemStream> fedStream_;
  std::unique_ptr<glib::WPGLoader> loader_;
  std::unique_ptr<platform::graphics::Metafile> picture_;  // once the recording ended
  bool ended_ = false;
  std::vector<std::string> ops_;
  bool opsRead_ = false;
  std::vector<std::uint32_t> pixels_;
  int originX_ = 0, originY_ = 0, width_ = 0, height_ = 0;
};

// load(...) as the version-2 tests hold their pictures.
std::unique_ptr<LoadedPicture> load(const Bytes& file, glib::ProgressCallback progress = nullptr,
                                    std::uintptr_t user = 0, glib::HostContext* host = nullptr);

// A file loaded through LoadImageData over a memory source, and what came
// back: the result code, the layers appended and what the layer recorded.
struct ExportedPicture {
  glib::ResultCode result;
  std::uint32_t layers;
  std::vector<std::string> lines;  // the operation lines, when one layer came back

  const std::vector<std::string>& ops() const { return lines; }
  std::vector<std::string> ops(const std::string& call) const { return opsOf(lines, call); }
  // The first word of each line: the operation's kind.
  std::vector<std::string> kinds() const;
};

ExportedPicture loadExported(const Bytes& file);

}  // namespace wpgtest
