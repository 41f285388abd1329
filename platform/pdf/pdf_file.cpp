// SPDX-License-Identifier: MIT
#include "platform/pdf/pdf_file.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <new>

namespace platform::graphics::pdf {
namespace {

// Content streams, measured with bench_vector_output on the 206 KB vector
// picture: level 1 writes it in 6.3 ms for 174 KB, 4 in 10.5 ms for 165 KB,
// 6 in 17.1 ms for 158 KB (cairo's surface, 79.6 ms for 170 KB). Truecolour
// samples keep level 4 (a 4000 x 4000 bitmap is 20% larger at 1 for 17%
// less time); palette indices, unfiltered, compress best at 6, as in PNG.
constexpr int kLevels[3] = {1, 4, 6};

std::string decimal(std::uint64_t v) {
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

}  // namespace

PdfFile::PdfFile(const PdfSink& sink) : sink_(sink) {
  // The binary comment tells transfer programs the file is not text.
  write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

PdfFile::~PdfFile() {
  for (libdeflate_compressor* c : compressors_)
    if (c != nullptr) libdeflate_free_compressor(c);
}

void PdfFile::write(const std::string& bytes) {
  if (!ok_ || bytes.empty()) return;
  ok_ = sink_(bytes.data(), bytes.size());
  offset_ += bytes.size();
}

int PdfFile::reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

void PdfFile::begin(int number) {
  offsets_[static_cast<std::size_t>(number) - 1] = offset_;
  write(decimal(static_cast<std::uint64_t>(number)) + " 0 obj\n");
}

void PdfFile::object(int number, const std::string& body) {
  begin(number);
  write(body);
  write("\nendobj\n");
}

int PdfFile::object(const std::string& body) {
  const int number = reserve();
  object(number, body);
  return number;
}

std::string PdfFile::deflate(const unsigned char* data, std::size_t size, Data kind) {
  libdeflate_compressor*& compressor = compressors_[static_cast<int>(kind)];
  if (compressor == nullptr) compressor = libdeflate_alloc_compressor(kLevels[static_cast<int>(kind)]);
  if (compressor == nullptr) return {};
  try {
    std::string out(libdeflate_zlib_compress_bound(compressor, size), '\0');
    out.resize(libdeflate_zlib_compress(compressor, data, size, out.data(), out.size()));
    return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void PdfFile::deflatedStream(int number, const std::string& entries, const std::string& deflated) {
  begin(number);
  write("<<" + entries + " /Filter /FlateDecode /Length " + decimal(deflated.size()) +
        ">>\nstream\n");
  write(deflated);
  write("\nendstream\nendobj\n");
}

void PdfFile::stream(int number, const std::string& entries, const std::string& data,
                     bool deflate) {
  if (deflate && !data.empty()) {
    const std::string packed =
        this->deflate(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    if (!packed.empty()) {
      deflatedStream(number, entries, packed);
      return;
    }
    ok_ = false;  // out of memory
  }
  begin(number);
  write("<<" + entries + " /Length " + decimal(data.size()) + ">>\nstream\n");
  write(data);
  write("\nendstream\nendobj\n");
}

int PdfFile::stream(const std::string& entries, const std::string& data, bool deflate) {
  const int number = reserve();
  stream(number, entries, data, deflate);
  return number;
}

bool PdfFile::finish(int root, int info) {
  const std::uint64_t table = offset_;
  std::string xref = "xref\n0 " + decimal(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  xref.reserve(xref.size() + offsets_.size() * 20 + 128);
  for (std::uint64_t at : offsets_) {
    // Every entry is exactly 20 bytes; an object never written is free.
    std::string field = decimal(at);
    xref.append(10 - std::min<std::size_t>(10, field.size()), '0');
    xref += field;
    xref += at != 0 ? " 00000 n \n" : " 00000 f \n";
  }
  xref += "trailer\n<</Size " + decimal(offsets_.size() + 1) + " /Root " +
          decimal(static_cast<std::uint64_t>(root)) + " 0 R /Info " +
          decimal(static_cast<std::uint64_t>(info)) + " 0 R>>\nstartxref\n" + decimal(table) +
          "\n%%EOF\n";
  write(xref);
  return ok_;
}

}  // namespace platform::graphics::pdf
