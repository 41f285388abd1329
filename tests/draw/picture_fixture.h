// Loads a version-1 or version-2 file built by a test through its
// interpreter over a memory stream, and shows what the picture recorded: as
// dump lines, and as rendered pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filter/interpreter/wpg_loader.h"
#include "filter/stream/vmem_stream.h"
#include "tests/builder/wpg_builder.h"

namespace drawtest {

class LoadedPicture {
 public:
  // Interprets file (prefix included) with the interpreter of its version.
  explicit LoadedPicture(const wpgtest::Bytes& file);
  ~LoadedPicture();
  LoadedPicture(const LoadedPicture&) = delete;
  LoadedPicture& operator=(const LoadedPicture&) = delete;

  bool loaded() const { return loaded_; }
  // Points the loader's stream at data, as a bitmap record would leave it
  // standing at its pixel data.
  void feed(const wpgtest::Bytes& data);
  // The dump's heading line: the picture's bounds and resolution.
  std::string heading();
  glib::WPGLoader& loader() { return *loader_; }

  // The recorded operations, one a line, the heading line left out. Ends
  // the recording.
  std::vector<std::string> operations();
  // Only the lines of drawn images.
  std::vector<std::string> images();
  // The picture rendered into width x height over a transparent background.
  std::vector<std::uint32_t> render(int width, int height);

 private:
  void endRecording();

  wpgtest::Bytes data_;
  std::unique_ptr<VMemStream> stream_;
  wpgtest::Bytes fed_;
  std::unique_ptr<VMemStream> fedStream_;
  std::unique_ptr<glib::WPGLoader> loader_;
  std::unique_ptr<platform::graphics::Metafile> picture_;  // once the recording ended
  bool ended_ = false;
  bool loaded_ = false;
};

}  // namespace drawtest
