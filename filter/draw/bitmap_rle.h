// SPDX-License-Identifier: MIT
// Decoding of the pixel data of both versions' bitmap records into blocks of
// 32-bit ARGB pixels (rows top first, 4 x width bytes apart). The functions
// work on a CodeReader, which serves bytes from a span or from a stream, so
// the interpreters, the fuzzers and the benchmarks all run the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/api/flat.h"

class VStream;

namespace glib {

// Bytes in order, then past their end the fill byte of the source they came
// from (0xFF for a file stream, 0 for a memory stream) with the end state set,
// as VStream::readByte behaves. Over a stream it reads in chunks, never past
// the stream's size, so the stream's own end state is set only when a decoder
// really asks for a byte beyond the data.
class CodeReader {
 public:
  CodeReader(std::span<const std::uint8_t> data, std::uint8_t fill);
  explicit CodeReader(VStream* stream);
  ~CodeReader();
  CodeReader(const CodeReader&) = delete;
  CodeReader& operator=(const CodeReader&) = delete;

  std::uint8_t next() {
    if (cursor_ != end_) return *cursor_++;
    return refill();
  }
  // Copies n bytes to out; past the end, out keeps what it held (as a short
  // VStream::read leaves its buffer) when keepShort, else gets fill bytes.
  void copy(std::uint8_t* out, std::size_t n, bool keepShort);
  // Reads and drops n bytes.
  void skip(std::size_t n);

  // True once a byte beyond the data was asked for.
  bool eof() const { return eof_; }
  // True when no byte of the data is left; every further byte is the fill.
  bool exhausted();
  // The byte every read past the end gives; asking for it is such a read.
  std::uint8_t readFill() {
    markEnd();
    return fill_;
  }

 private:
  std::uint8_t refill();
  bool load();     // reads the next chunk of the stream; false at its end
  void markEnd();  // a byte beyond the data was asked for

  const std::uint8_t* cursor_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  VStream* stream_ = nullptr;
  std::uint8_t* chunk_ = nullptr;  // owned, for stream reading
  std::uint8_t oneByte_ = 0;       // stands in for a chunk that could not be had
  std::uint8_t fill_ = 0;
  bool fillKnown_ = false;
  bool eof_ = false;
};

// How a depth-1 row is coloured: version 1 draws set bits white and clear
// bits black; version 2 takes palette entries 1 and 0.
enum class MonoColors : std::uint8_t { BlackWhite, Palette };

// Packed bytes of one row: (bitsPerPixel x width + 7) / 8, without overflow.
constexpr std::uint64_t packedRowBytes(std::uint32_t bitsPerPixel, std::uint32_t width) {
  return (std::uint64_t{bitsPerPixel} * width + 7) / 8;
}

// True for the depths expandRow turns into pixels; rows of any other depth
// are consumed and stay transparent.
constexpr bool depthExpands(std::uint32_t bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
         bitsPerPixel == 24;
}

// Writes width ARGB pixels from one packed row: 1, 2, 4 bits (most
// significant first) and 8 bits through the palette, 24 bits as red, green,
// blue bytes made opaque. Other depths write nothing.
void expandRow(std::uint32_t* pixels, const std::uint8_t* packed, std::uint32_t bitsPerPixel,
               std::uint32_t width, const ARGB* palette, MonoColors mono);

// What a decoder writes into: a zero-filled block of width x height pixels.
struct PixelTarget {
  std::uint32_t* pixels;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t bitsPerPixel;  // of the coded rows
  const ARGB* palette;         // 256 entries
};

namespace wpg1 {

// Version-1 run-length data: runs (0x81-0xFF, value), 0xFF runs (0x80,
// count), literals (0x01-0x7F) and repeats of the completed row (0x00, count).
// False for a repeat inside a partly assembled row, a repeat past the last
// row, or a repeat of count 0 read at the end of the data; the block then
// holds what was decoded so far.
bool decodeBitmapRle(CodeReader& in, const PixelTarget& target);

}  // namespace wpg1

namespace wpg2 {

// Version-2 run-length rows: element sizes (0x7D), exclusive-or rows (0x7E),
// zero runs (0x7F), repeats of the last run element (0xFD), repeats of the
// last row (0xFE), 0xFF runs (0xFF), element runs (0x80-0xFC) and literals
// (0x00-0x7C). False for an element size outside 1 to 8, 0x7E inside a row or
// before the first row, 0xFE inside a row, or a row buffer that cannot be had.
bool decodeBitmapRle(CodeReader& in, const PixelTarget& target);

// height plain rows of packed bytes, each read as one item: bytes that the
// data does not deliver keep the previous row's values. False only when the
// row buffer cannot be had.
bool decodePlainRows(CodeReader& in, const PixelTarget& target);

}  // namespace wpg2

}  // namespace glib
