// SPDX-License-Identifier: MIT
// A PDF file as it is written: numbered objects going to the sink as they
// are made, each once, streams deflated, and the cross-reference table and
// trailer that locate them at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace platform::graphics::pdf {

using PdfSink = std::function<bool(const char* data, std::size_t size)>;

class PdfFile {
 public:
  explicit PdfFile(const PdfSink& sink);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // A number for an object written later.
  int reserve();
  // Writes object number (reserved) with the dictionary, array or other
  // value body.
  void object(int number, const std::string& body);
  int object(const std::string& body);
  // A stream object: dictionary entries (without << >> and /Length), and
  // its data deflated unless raw.
  void stream(int number, const std::string& entries, const std::string& data, bool deflate = true);
  int stream(const std::string& entries, const std::string& data, bool deflate = true);
  // The same for data the caller deflated (deflate() below).
  void deflatedStream(int number, const std::string& entries, const std::string& deflated);
  // What is deflated, which picks the level.
  enum class Data { Content, Truecolour, Indexed };
  // data deflated as a zlib stream at the level for its kind; empty when
  // out of memory.
  std::string deflate(const unsigned char* data, std::size_t size, Data kind = Data::Content);

  // The table and the trailer naming root and info; true when every write
  // went through.
  bool finish(int root, int info);

 private:
  void write(const std::string& bytes);
  void begin(int number);

  const PdfSink& sink_;
  bool ok_ = true;
  std::uint64_t offset_ = 0;
  std::vector<std::uint64_t> offsets_;  // by number - 1; 0 until written
  libdeflate_compressor* compressors_[3] = {};  // by Data
};

}  // namespace platform::graphics::pdf
