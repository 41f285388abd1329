// SPDX-License-Identifier: MIT
#include "filter/draw/bitmap_rle.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "filter/stream/vstream.h"

namespace glib {

namespace {

// Stream data is read in pieces of this size: large enough that the virtual
// read is rare, small enough to live inside the reader on the stack.
constexpr std::uint32_t kChunkBytes = 8192;

}  // namespace

// ---- CodeReader

CodeReader::CodeReader(std::span<const std::uint8_t> data, std::uint8_t fill)
    : cursor_(data.data()), end_(data.data() + data.size()), fill_(fill), fillKnown_(true) {}

CodeReader::CodeReader(VStream* stream)
    : stream_(stream), chunk_(new (std::nothrow) std::uint8_t[kChunkBytes]) {}

CodeReader::~CodeReader() { delete[] chunk_; }

bool CodeReader::load() {
  if (stream_ == nullptr) return false;
  const std::uint32_t size = stream_->size();
  const std::uint32_t at = stream_->tell();
  if (at >= size) return false;
  if (chunk_ == nullptr) {
    // No chunk to read into: take the bytes one by one.
    oneByte_ = stream_->readByte();
    cursor_ = &oneByte_;
    end_ = cursor_ + 1;
    return true;
  }
  const std::uint32_t want = std::min(size - at, kChunkBytes);
  const std::uint32_t got = stream_->read(chunk_, 1, want);
  if (got == 0) return false;
  cursor_ = chunk_;
  end_ = chunk_ + got;
  return true;
}

void CodeReader::markEnd() {
  eof_ = true;
  if (!fillKnown_) {
    // What the stream yields past its end (file or memory differ), and its
    // end state set as a decoder reading byte by byte would leave it.
    fill_ = stream_ != nullptr ? stream_->readByte() : 0;
    fillKnown_ = true;
  }
}

std::uint8_t CodeReader::refill() {
  if (load()) return *cursor_++;
  markEnd();
  return fill_;
}

bool CodeReader::exhausted() {
  if (cursor_ != end_) return false;
  return !load();
}

void CodeReader::copy(std::uint8_t* out, std::size_t n, bool keepShort) {
  while (n != 0) {
    if (cursor_ == end_ && !load()) {
      markEnd();
      if (!keepShort) std::memset(out, fill_, n);
      return;
    }
    const std::size_t take = std::min<std::size_t>(n, static_cast<std::size_t>(end_ - cursor_));
    std::memcpy(out, cursor_, take);
    cursor_ += take;
    out += take;
    n -= take;
  }
}

void CodeReader::skip(std::size_t n) {
  while (n != 0) {
    if (cursor_ == end_ && !load()) {
      markEnd();
      return;
    }
    const std::size_t take = std::min<std::size_t>(n, static_cast<std::size_t>(end_ - cursor_));
    cursor_ += take;
    n -= take;
  }
}

// ---- rows

void expandRow(std::uint32_t* pixels, const std::uint8_t* packed, std::uint32_t bitsPerPixel,
               std::uint32_t width, const ARGB* palette, MonoColors mono) {
  switch (bitsPerPixel) {
    case 1: {
      const ARGB colors[2] = {mono == MonoColors::BlackWhite ? 0xFF000000u : palette[0],
                              mono == MonoColors::BlackWhite ? 0xFFFFFFFFu : palette[1]};
      std::uint32_t x = 0;
      for (; x + 8 <= width; x += 8) {
        const unsigned b = *packed++;
        for (unsigned k = 0; k < 8; ++k) pixels[x + k] = colors[(b >> (7 - k)) & 1u];
      }
      if (x < width) {
        const unsigned b = *packed;
        for (unsigned k = 0; x < width; ++x, ++k) pixels[x] = colors[(b >> (7 - k)) & 1u];
      }
      break;
    }
    case 2: {
      std::uint32_t x = 0;
      for (; x + 4 <= width; x += 4) {
        const unsigned b = *packed++;
        pixels[x] = palette[b >> 6];
        pixels[x + 1] = palette[(b >> 4) & 3u];
        pixels[x + 2] = palette[(b >> 2) & 3u];
        pixels[x + 3] = palette[b & 3u];
      }
      if (x < width) {
        const unsigned b = *packed;
        for (unsigned k = 0; x < width; ++x, ++k) pixels[x] = palette[(b >> (6 - 2 * k)) & 3u];
      }
      break;
    }
    case 4: {
      std::uint32_t x = 0;
      for (; x + 2 <= width; x += 2) {
        const unsigned b = *packed++;
        pixels[x] = palette[b >> 4];
        pixels[x + 1] = palette[b & 15u];
      }
      if (x < width) pixels[x] = palette[*packed >> 4];
      break;
    }
    case 8:
      for (std::uint32_t x = 0; x < width; ++x) pixels[x] = palette[packed[x]];
      break;
    case 24:
      for (std::uint32_t x = 0; x < width; ++x, packed += 3) {
        pixels[x] = 0xFF000000u | (std::uint32_t{packed[0]} << 16) |
                    (std::uint32_t{packed[1]} << 8) | std::uint32_t{packed[2]};
      }
      break;
    default: break;  // not a depth that can be shown: the row stays transparent
  }
}

namespace {

// A zero-filled byte block released with the decoder; null when it cannot be had.
struct ByteBlock {
  explicit ByteBlock(std::uint64_t n)
      : data(n <= SIZE_MAX ? new (std::nothrow) std::uint8_t[static_cast<std::size_t>(n)]()
                           : nullptr) {}
  ~ByteBlock() { delete[] data; }
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;
  std::uint8_t* data;
};

// Assembles packed rows from appended bytes and hands each completed row to
// Derived::completeRow. Bytes of rows past the last are counted, not kept.
template <class Derived>
class RowAssembler {
 public:
  RowAssembler(CodeReader& in, const PixelTarget& target, std::uint8_t* rowBuffer)
      : in_(in),
        t_(target),
        rowBytes_(packedRowBytes(target.bitsPerPixel, target.width)),
        buf_(rowBuffer) {}

  void appendUniform(std::uint8_t value, std::uint64_t n) {
    while (n != 0) {
      const std::uint64_t take = std::min(n, rowBytes_ - pos_);
      if (keeping()) std::memset(buf_ + pos_, value, static_cast<std::size_t>(take));
      pos_ += take;
      n -= take;
      if (pos_ == rowBytes_) self().completeRow();
    }
  }
  void appendBytes(const std::uint8_t* bytes, std::uint64_t n) {
    while (n != 0) {
      const std::uint64_t take = std::min(n, rowBytes_ - pos_);
      if (keeping()) std::memcpy(buf_ + pos_, bytes, static_cast<std::size_t>(take));
      bytes += take;
      pos_ += take;
      n -= take;
      if (pos_ == rowBytes_) self().completeRow();
    }
  }
  // n bytes taken from the coded data as they are.
  void appendLiteral(std::uint64_t n) {
    while (n != 0) {
      const std::uint64_t take = std::min(n, rowBytes_ - pos_);
      if (keeping())
        in_.copy(buf_ + pos_, static_cast<std::size_t>(take), false);
      else
        in_.skip(static_cast<std::size_t>(take));
      pos_ += take;
      n -= take;
      if (pos_ == rowBytes_) self().completeRow();
    }
  }

 protected:
  Derived& self() { return static_cast<Derived&>(*this); }
  bool keeping() const { return buf_ != nullptr && row_ < t_.height; }
  std::uint32_t* pixelRow(std::uint64_t r) const {
    return t_.pixels + static_cast<std::size_t>(r) * t_.width;
  }
  void expandInto(std::uint64_t r, const std::uint8_t* packed) const {
    expandRow(pixelRow(r), packed, t_.bitsPerPixel, t_.width, t_.palette, mono());
  }
  MonoColors mono() const { return Derived::kMono; }

  CodeReader& in_;
  const PixelTarget& t_;
  const std::uint64_t rowBytes_;
  std::uint8_t* buf_;      // null when the depth is never shown
  std::uint64_t pos_ = 0;  // bytes of the row being assembled
  std::uint64_t row_ = 0;  // the next pixel row to complete
};

// ---- version 1

class Wpg1Decoder : public RowAssembler<Wpg1Decoder> {
 public:
  static constexpr MonoColors kMono = MonoColors::BlackWhite;
  using RowAssembler::RowAssembler;

  bool run() {
    while (row_ < t_.height) {
      if (in_.exhausted()) return finishFromFill();
      const std::uint8_t code = in_.next();
      const std::uint32_t n = code & 0x7Fu;
      if (code > 0x80) {
        appendUniform(in_.next(), n);
      } else if (code == 0x80) {
        appendUniform(0xFF, in_.next());
      } else if (code != 0) {
        appendLiteral(n);
      } else if (!repeatRow(in_.next())) {
        return false;
      }
    }
    return true;
  }

  void completeRow() {
    if (keeping()) expandInto(row_, buf_);
    pos_ = 0;
    ++row_;
  }

 private:
  // The row just completed, k more times; before any row was completed the
  // first step leaves its row transparent.
  bool repeatRow(std::uint8_t k) {
    if (pos_ != 0) return false;
    if (k == 0 && in_.eof()) return false;  // zero count read at the end of the data
    for (unsigned i = 0; i < k; ++i) {
      ++row_;
      if (row_ < 2) continue;
      if (row_ > t_.height) return false;
      if (buf_ != nullptr) expandInto(row_ - 1, buf_);
    }
    return true;
  }

  // Every byte from here on is the fill byte: a zero byte is a repeat of
  // count 0 at the end, which fails; any other code appends nothing but
  // copies of the fill (or, for 0x80, of 0xFF) to the end of the last row.
  bool finishFromFill() {
    const std::uint8_t fill = in_.readFill();
    if (fill == 0) return false;
    const std::uint8_t value = fill == 0x80 ? 0xFF : fill;
    if (buf_ == nullptr) return true;
    if (pos_ != 0) appendUniform(value, rowBytes_ - pos_);
    if (row_ >= t_.height) return true;
    std::memset(buf_, value, static_cast<std::size_t>(rowBytes_));
    for (; row_ < t_.height; ++row_) expandInto(row_, buf_);
    return true;
  }
};

// ---- version 2

// Codes of the version-2 run-length rows.
constexpr std::uint8_t kSetElementSize = 0x7D;
constexpr std::uint8_t kExclusiveOrRow = 0x7E;
constexpr std::uint8_t kZeroRun = 0x7F;
constexpr std::uint8_t kRepeatRunValue = 0xFD;
constexpr std::uint8_t kRepeatRow = 0xFE;
constexpr std::uint8_t kOnesRun = 0xFF;
constexpr std::uint8_t kFirstElementRun = 0x80;
constexpr std::uint32_t kMaxElementSize = 8;

class Wpg2Decoder : public RowAssembler<Wpg2Decoder> {
 public:
  static constexpr MonoColors kMono = MonoColors::Palette;

  Wpg2Decoder(CodeReader& in, const PixelTarget& target, std::uint8_t* rows)
      : RowAssembler(in, target, rows),
        previous_(rows +
                  static_cast<std::size_t>(packedRowBytes(target.bitsPerPixel, target.width))) {}

  bool run() {
    while (row_ < t_.height) {
      if (in_.exhausted()) {
        const int result = finishFromFill();
        if (result >= 0) return result != 0;
      }
      const std::uint8_t code = in_.next();
      const std::uint32_t n = code & 0x7Fu;
      switch (code) {
        case kSetElementSize: {
          const std::uint8_t s = in_.next();
          if (s < 1 || s > kMaxElementSize) return false;
          elementSize_ = s;
          break;
        }
        case kExclusiveOrRow:
          if (pos_ != 0 || row_ == 0) return false;
          xorPending_ = true;
          break;
        case kZeroRun: appendUniform(0, (std::uint64_t{in_.next()} + 1) * elementSize_); break;
        case kRepeatRunValue: appendElements(runValue_, std::uint32_t{in_.next()} + 1); break;
        case kRepeatRow:
          if (!repeatRow(std::uint32_t{in_.next()} + 1)) return false;
          break;
        case kOnesRun: appendUniform(0xFF, (std::uint64_t{in_.next()} + 1) * elementSize_); break;
        default:
          if (code >= kFirstElementRun) {
            in_.copy(runValue_, elementSize_, false);
            appendElements(runValue_, n + 1);
          } else {
            appendLiteral(std::uint64_t{n + 1} * elementSize_);
          }
          break;
      }
    }
    return true;
  }

  void completeRow() {
    if (keeping()) {
      applyPendingXor();
      expandInto(row_, buf_);
      std::memcpy(previous_, buf_, static_cast<std::size_t>(rowBytes_));
    }
    pos_ = 0;
    ++row_;
  }

 private:
  void applyPendingXor() {
    if (!xorPending_) return;
    for (std::uint64_t i = 0; i < rowBytes_; ++i) buf_[i] ^= previous_[i];
    xorPending_ = false;
  }

  void appendElements(const std::uint8_t* element, std::uint32_t times) {
    if (elementSize_ == 1) {
      appendUniform(element[0], times);
      return;
    }
    for (std::uint32_t i = 0; i < times; ++i) appendBytes(element, elementSize_);
  }

  // The last row again, times times; repeats past the end rewrite the last row.
  bool repeatRow(std::uint32_t times) {
    if (pos_ != 0) return false;
    for (std::uint32_t i = 0; i < times; ++i) {
      applyPendingXor();
      expandInto(std::min<std::uint64_t>(row_, t_.height - 1), buf_);
      std::memcpy(previous_, buf_, static_cast<std::size_t>(rowBytes_));
      ++row_;
    }
    return true;
  }

  // At the end of the data, with fill f read for every further byte: most
  // codes then append nothing but copies of f, and the rows are finished
  // at once (1 success, 0 failure). An element size of f is out of range,
  // and an exclusive-or code would be read for ever: both fail. Repeats of
  // the run value or of the row are left to the ordinary loop (-1).
  int finishFromFill() {
    const std::uint8_t fill = in_.readFill();
    if (fill == kSetElementSize || fill == kExclusiveOrRow) return 0;
    if (fill == kRepeatRunValue || fill == kRepeatRow) return -1;
    const std::uint8_t value = fill == kZeroRun ? 0 : fill;
    if (pos_ != 0) appendUniform(value, rowBytes_ - pos_);
    if (row_ >= t_.height) return 1;
    // The next row may still be combined with the one before it.
    appendUniform(value, rowBytes_);
    if (row_ >= t_.height) return 1;
    std::memset(buf_, value, static_cast<std::size_t>(rowBytes_));
    for (; row_ < t_.height; ++row_) expandInto(row_, buf_);
    return 1;
  }

  std::uint8_t* previous_;
  std::uint32_t elementSize_ = 1;
  std::uint8_t runValue_[kMaxElementSize] = {};
  bool xorPending_ = false;
};

}  // namespace

bool wpg1::decodeBitmapRle(CodeReader& in, const PixelTarget& target) {
  // Rows of depths that are never shown are only counted, so an absurd
  // depth costs no memory.
  const bool shown = depthExpands(target.bitsPerPixel);
  const std::uint64_t rowBytes =
      std::max<std::uint64_t>(packedRowBytes(target.bitsPerPixel, target.width), 1);
  ByteBlock row(shown ? rowBytes : 0);
  if (shown && row.data == nullptr) return false;
  if (packedRowBytes(target.bitsPerPixel, target.width) == 0)
    return true;  // width 0: no row ever completes
  Wpg1Decoder decoder(in, target, shown ? row.data : nullptr);
  return decoder.run();
}

bool wpg2::decodeBitmapRle(CodeReader& in, const PixelTarget& target) {
  const std::uint64_t rowBytes = packedRowBytes(target.bitsPerPixel, target.width);
  if (rowBytes == 0) return true;
  if (rowBytes > SIZE_MAX / 2) return false;
  ByteBlock rows(2 * rowBytes);
  if (rows.data == nullptr) return false;
  Wpg2Decoder decoder(in, target, rows.data);
  return decoder.run();
}

bool wpg2::decodePlainRows(CodeReader& in, const PixelTarget& target) {
  const std::uint64_t rowBytes = packedRowBytes(target.bitsPerPixel, target.width);
  if (rowBytes > SIZE_MAX) return false;
  ByteBlock row(std::max<std::uint64_t>(rowBytes, 1));
  if (row.data == nullptr) return false;
  for (std::uint32_t r = 0; r < target.height; ++r) {
    in.copy(row.data, static_cast<std::size_t>(rowBytes), true);
    expandRow(target.pixels + static_cast<std::size_t>(r) * target.width, row.data,
              target.bitsPerPixel, target.width, target.palette, MonoColors::Palette);
  }
  return true;
}

}  // namespace glib
