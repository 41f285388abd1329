// SPDX-License-Identifier: MIT
// A test's picture loaded and what it recorded. LoadedPicture runs the
// interpreter of the file's version straight over memory (so tests can reach
// the loader's few accessors); ExportedPicture loads through the LoadImageData
// export the way a host does. Both show the recording in one vocabulary
// (recorded_picture.h): ops() (the dump's operation lines), ops(call) (those
// of one call), dump() and render().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filter/boundary/host_records.h"
#include "filter/stream/vmem_stream.h"
#include "filter/wpg1/wpg1.h"
#include "filter/wpg2/wpg2.h"
#include "tests/support/recorded_picture.h"
#include "tests/support/wpg_builder.h"

namespace wpgtest {

// The stream position after which the first record of a built file starts.
constexpr std::uint32_t kFirstRecord = 16;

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

  // The recording is ended on first use of any of these (RecordedPicture).
  bool hasPicture() { return recorded().hasPicture(); }  // a start record began one
  std::string dump() { return recorded().dump(); }
  std::string header() { return recorded().header(); }
  const std::vector<std::string>& ops() { return recorded().ops(); }
  std::vector<std::string> ops(const std::string& call) { return recorded().ops(call); }
  std::vector<std::uint32_t> render(int width, int height, std::uint32_t background = 0xFFFFFFFF) {
    return recorded().render(width, height, background);
  }
  std::vector<std::uint32_t> renderSvg(int width, int height, const std::string& name) {
    return recorded().renderSvg(width, height, name);
  }
  std::uint32_t at(int x, int y) { return recorded().at(x, y); }

 private:
  RecordedPicture& recorded();

  Bytes data_;
  std::unique_ptr<VMemStream> stream_;
  std::unique_ptr<glib::WPGLoader> loader_;
  bool ended_ = false;
  RecordedPicture picture_;  // once the recording ended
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
