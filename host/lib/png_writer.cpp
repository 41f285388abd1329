// SPDX-License-Identifier: MIT
#include "host/lib/png_writer.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "host/lib/prefaulted_memory.h"
#include "platform/graphics/premultiply.h"

namespace host {
namespace {

struct ErrorSink {
  std::string* text;
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  *sink->text = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

constexpr double kMetresPerInch = 0.0254;
constexpr std::size_t kMaxPaletteColours = 256;

// s laid over d (both premultiplied), each channel s + d * (255 - alpha of
// s) / 255 rounded as pixman rounds it, so that the result is the one
// playback over a background gives.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t ia = 255 - (s >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t t = (d >> shift & 0xff) * ia + 0x80;
    t = ((t >> 8) + t) >> 8;
    out |= std::min<std::uint32_t>(255, (s >> shift & 0xff) + t) << shift;
  }
  return out;
}

// The picture's rows as written: its own, or laid over the colour under it
// into one row of scratch.
class Rows {
 public:
  explicit Rows(const PremultipliedPixels& p)
      : p_(p), laid_(p.under != 0 ? static_cast<std::size_t>(p.width) : 0) {}
  const std::uint32_t* operator[](std::int32_t y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(p_.data + p_.stride * y);
    if (p_.under == 0) return row;
    for (std::int32_t x = 0; x < p_.width; ++x) laid_[x] = over(row[x], p_.under);
    return laid_.data();
  }

 private:
  const PremultipliedPixels& p_;
  std::vector<std::uint32_t> laid_;
};

// The distinct premultiplied pixels of a picture, up to a palette's worth,
// in an open-addressed table that stays a quarter full at most.
class ColourTable {
 public:
  ColourTable() { slots_.fill(kEmpty); }

  // The pixel's palette index, adding it when new; -1 once the table
  // would pass a palette's size.
  int indexOf(std::uint32_t pixel) {
    std::size_t slot = hash(pixel);
    while (slots_[slot] != kEmpty) {
      if (colours_[slots_[slot]] == pixel) return slots_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (colours_.size() == kMaxPaletteColours) return -1;
    slots_[slot] = static_cast<std::int16_t>(colours_.size());
    colours_.push_back(pixel);
    return slots_[slot];
  }
  const std::vector<std::uint32_t>& colours() const { return colours_; }

 private:
  static constexpr std::size_t kSlots = 1024;
  static constexpr std::int16_t kEmpty = -1;
  static std::size_t hash(std::uint32_t v) { return (v * 2654435761u) >> 22; }
  std::array<std::int16_t, kSlots> slots_;
  std::vector<std::uint32_t> colours_;
};

enum class PixelKind { Palette, Grey, GreyAlpha, Rgb, Rgba };

struct Analysis {
  PixelKind kind = PixelKind::Rgba;
  bool opaque = true;
  ColourTable table;  // complete when kind is Palette
};

// One pass over the pixels: are they all opaque, all grey, how many
// colours? It stops as soon as the answer can only be RGBA: translucent,
// many colours and one of them not grey.
void analyse(const PremultipliedPixels& p, Rows& rows, Analysis& a) {
  bool fewColours = true, grey = true;
  for (std::int32_t y = 0; y < p.height && (fewColours || a.opaque || grey); ++y) {
    const std::uint32_t* row = rows[y];
    std::uint32_t last = ~row[0];
    for (std::int32_t x = 0; x < p.width; ++x) {
      const std::uint32_t v = row[x];
      if (v == last) continue;
      last = v;
      a.opaque = a.opaque && v >> 24 == 0xff;
      grey = grey && (v >> 16 & 0xff) == (v >> 8 & 0xff) && (v >> 8 & 0xff) == (v & 0xff);
      if (fewColours && a.table.indexOf(v) < 0) fewColours = false;
    }
  }
  // Grey bytes beat palette indices once a palette would need eight bits:
  // the same row bytes without a lookup per pixel or a colour map.
  constexpr std::size_t kMostGreysInPalette = 16;
  if (grey && (!fewColours || a.table.colours().size() > kMostGreysInPalette)) {
    a.kind = a.opaque ? PixelKind::Grey : PixelKind::GreyAlpha;
  } else if (fewColours) {
    a.kind = PixelKind::Palette;
  } else {
    a.kind = a.opaque ? PixelKind::Rgb : PixelKind::Rgba;
  }
}

int paletteBits(std::size_t colours) {
  return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// Filter and zlib level, measured on the rendered outputs of the clip-art
// collection (96 and 300 dpi) and on a 4000 x 4000 scanned-style bitmap:
// against libpng's default (every filter tried per row, level 6), "up" at
// level 3 writes truecolour 4-6 times faster for files 3-8% larger, and
// indexed or grey rows, which filters rarely shorten, compress best unfiltered
// at level 6 for little more time than level 1 (a sixth of the size on the
// bitmap). libpng's per-row filter choice saved 1% over "up" at level 6 on
// the collection, and lost on some pictures: a level the user asks for
// changes the level only.
void chooseCompression(png_structp png, PixelKind kind, int userLevel) {
  // Grey with alpha comes from antialiased drawing, like truecolour.
  const bool indexed = kind == PixelKind::Palette || kind == PixelKind::Grey;
  constexpr int kTruecolourLevel = 3, kIndexedLevel = 6;
  const int filters = indexed ? PNG_FILTER_NONE : PNG_FILTER_UP;
  const int level = userLevel >= 0 ? userLevel : indexed ? kIndexedLevel : kTruecolourLevel;
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_compression_level(png, level);
}

void setHeader(png_structp png, png_infop info, const PremultipliedPixels& p, Analysis& a) {
  const auto w = static_cast<png_uint_32>(p.width), h = static_cast<png_uint_32>(p.height);
  switch (a.kind) {
    case PixelKind::Palette: {
      const std::vector<std::uint32_t>& colours = a.table.colours();
      png_set_IHDR(png, info, w, h, paletteBits(colours.size()), PNG_COLOR_TYPE_PALETTE,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      std::vector<png_color> entries;
      std::vector<png_byte> alphas;
      for (std::uint32_t c : colours) {
        const std::uint32_t s = platform::graphics::unpremultiply(c);
        entries.push_back({static_cast<png_byte>(s >> 16), static_cast<png_byte>(s >> 8),
                           static_cast<png_byte>(s)});
        alphas.push_back(static_cast<png_byte>(s >> 24));
      }
      png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
      if (!a.opaque)
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
      return;
    }
    case PixelKind::Grey:
    case PixelKind::GreyAlpha:
      png_set_IHDR(png, info, w, h, 8,
                   a.kind == PixelKind::Grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      return;
    case PixelKind::Rgb:
    case PixelKind::Rgba:
      png_set_IHDR(png, info, w, h, 8,
                   a.kind == PixelKind::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      return;
  }
}

// One row of the file's pixel kind from one row of the picture.
void encodeRow(const std::uint32_t* src, std::int32_t width, Analysis& a, png_byte* out) {
  switch (a.kind) {
    case PixelKind::Palette: {
      const int bits = paletteBits(a.table.colours().size());
      const int perByte = 8 / bits;
      std::uint32_t last = ~src[0];
      int index = 0;
      for (std::int32_t x = 0; x < width; ++x) {
        if (src[x] != last) last = src[x], index = a.table.indexOf(last);
        const int shift = 8 - bits * (x % perByte + 1);
        png_byte& byte = out[x / perByte];
        if (x % perByte == 0) byte = 0;
        byte = static_cast<png_byte>(byte | index << shift);
      }
      return;
    }
    case PixelKind::Grey:
      for (std::int32_t x = 0; x < width; ++x) out[x] = static_cast<png_byte>(src[x]);
      return;
    case PixelKind::GreyAlpha:
      for (std::int32_t x = 0; x < width; ++x, out += 2) {
        const std::uint32_t s = platform::graphics::unpremultiply(src[x]);
        out[0] = static_cast<png_byte>(s);
        out[1] = static_cast<png_byte>(s >> 24);
      }
      return;
    case PixelKind::Rgb:
      for (std::int32_t x = 0; x < width; ++x, out += 3) {
        out[0] = static_cast<png_byte>(src[x] >> 16);
        out[1] = static_cast<png_byte>(src[x] >> 8);
        out[2] = static_cast<png_byte>(src[x]);
      }
      return;
    case PixelKind::Rgba:
      for (std::int32_t x = 0; x < width; ++x, out += 4) {
        const std::uint32_t s = platform::graphics::unpremultiply(src[x]);
        out[0] = static_cast<png_byte>(s >> 16);
        out[1] = static_cast<png_byte>(s >> 8);
        out[2] = static_cast<png_byte>(s);
        out[3] = static_cast<png_byte>(s >> 24);
      }
      return;
  }
}

// The bytes of one encoded row.
std::size_t rowBytes(const Analysis& a, std::int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  switch (a.kind) {
    case PixelKind::Palette:
      return (w * static_cast<std::size_t>(paletteBits(a.table.colours().size())) + 7) / 8;
    case PixelKind::Grey: return w;
    case PixelKind::GreyAlpha: return 2 * w;
    case PixelKind::Rgb: return 3 * w;
    case PixelKind::Rgba: return 4 * w;
  }
  return 4 * w;
}

// Above this many filtered bytes libpng writes the rows as they come
// instead, so a huge output is not held twice more in memory.
constexpr std::size_t kMostBytesAtOnce = std::size_t(64) << 20;

void put32(std::vector<unsigned char>& v, std::uint32_t x) {
  for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<unsigned char>(x >> shift));
}

class ChunkWriter {
 public:
  explicit ChunkWriter(std::FILE* out) : out_(out) {}
  void write(const char* type, const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> head;
    put32(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    if (size > 0) crc = libdeflate_crc32(crc, data, size);  // a null buffer resets it
    std::vector<unsigned char> tail;
    put32(tail, crc);
    ok_ = ok_ && std::fwrite(head.data(), 1, head.size(), out_) == head.size() &&
          (size == 0 || std::fwrite(data, 1, size, out_) == size) &&
          std::fwrite(tail.data(), 1, tail.size(), out_) == tail.size();
  }
  void write(const char* type, const std::vector<unsigned char>& data) {
    write(type, data.data(), data.size());
  }
  bool ok() const { return ok_; }

 private:
  std::FILE* out_;
  bool ok_ = true;
};

// out[i] = a[i] - b[i] for n bytes, sixteen at a time: the compiler does
// not vectorise the plain loop at -O2, where it took a tenth of a typical
// picture's conversion.
void subtractBytes(const unsigned char* a, const unsigned char* b, unsigned char* out,
                   std::size_t n) {
  using Block = unsigned char __attribute__((vector_size(16)));
  std::size_t i = 0;
  for (; i + sizeof(Block) <= n; i += sizeof(Block)) {
    Block x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    x -= y;
    std::memcpy(out + i, &x, sizeof x);
  }
  for (; i < n; ++i) out[i] = static_cast<unsigned char>(a[i] - b[i]);
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The same file as libpng writes, its rows deflated at once by libdeflate,
// which is several times faster than zlib at the same sizes. False with
// error empty when the picture is too large to hold its rows twice.
// block, when given, is writable memory from headroom bytes before the
// first row to the end of the last (see writePngOverPixels).
bool writeWithLibdeflate(std::FILE* out, const PremultipliedPixels& p, const PngSettings& settings,
                         Analysis& a, Rows& rows, unsigned char* block, std::string& error) {
  const std::size_t bytes = rowBytes(a, p.width);
  const auto height = static_cast<std::size_t>(p.height);
  if (height > kMostBytesAtOnce / (bytes + 1)) return false;
  // Levels measured as for zlib (the 30 largest clip-art files, bitmaps of
  // 4000 and 8000 pixels square): truecolour at 3 is 5% smaller than zlib's
  // 3 and faster; 5 and 6 save 2-3% more for 1-2% more time. Indexed rows
  // at 7 are a fifth smaller than at 6, in the same time (8 and 9 gain
  // nothing more on the bitmaps and take longer).
  const bool indexed = a.kind == PixelKind::Palette || a.kind == PixelKind::Grey;
  constexpr int kTruecolourLevel = 3, kIndexedLevel = 7;
  const int level = settings.level >= 0 ? settings.level
                    : indexed           ? kIndexedLevel
                                        : kTruecolourLevel;
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(level));
  if (!compressor) {
    error = "out of memory";
    return false;
  }
  // Indexed rows unfiltered; truecolour rows as differences from the row above.
  // Neither buffer is zeroed first: every filtered byte is written below,
  // and of the output only what deflate writes is touched, so its pages
  // beyond the compressed size are never faulted in.
  const std::size_t filteredSize = height * (bytes + 1);
  // Over the pixels, filtered row y ends before pixel row y + 1 starts:
  // (y + 1) * (bytes + 1) <= headroom + (y + 1) * stride, as bytes <= stride
  // and y + 1 <= height <= headroom; row y itself is encoded into row below
  // before its line is written.
  const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
  const bool overPixels = block != nullptr && p.data >= block &&
                          p.stride == static_cast<std::ptrdiff_t>(stride) &&
                          static_cast<std::size_t>(p.data - block) >= height;
  PrefaultedMemory own(overPixels ? 0 : filteredSize);
  unsigned char* const filtered = overPixels ? block : own.get();
  if (filtered == nullptr) {
    error = "out of memory";
    return false;
  }
  std::vector<unsigned char> row(static_cast<std::size_t>(p.width) * 4),
      above(static_cast<std::size_t>(p.width) * 4, 0);
  for (std::size_t y = 0; y < height; ++y) {
    unsigned char* line = filtered + y * (bytes + 1);
    encodeRow(rows[static_cast<std::int32_t>(y)], p.width, a, row.data());
    if (indexed) {
      line[0] = PNG_FILTER_VALUE_NONE;
      std::copy_n(row.data(), bytes, line + 1);
      continue;
    }
    line[0] = PNG_FILTER_VALUE_UP;
    subtractBytes(row.data(), above.data(), line + 1, bytes);
    row.swap(above);
  }
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
  auto deflated = std::make_unique_for_overwrite<unsigned char[]>(bound);
  const std::size_t size =
      libdeflate_zlib_compress(compressor.get(), filtered, filteredSize, deflated.get(), bound);
  if (size == 0) {
    error = "compression failed";
    return false;
  }
  own.release();

  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  bool ok = std::fwrite(kSignature, 1, sizeof kSignature, out) == sizeof kSignature;
  ChunkWriter chunks(out);
  std::vector<unsigned char> header;
  put32(header, static_cast<std::uint32_t>(p.width));
  put32(header, static_cast<std::uint32_t>(p.height));
  switch (a.kind) {
    case PixelKind::Palette:
      header.push_back(static_cast<unsigned char>(paletteBits(a.table.colours().size())));
      header.push_back(PNG_COLOR_TYPE_PALETTE);
      break;
    case PixelKind::Grey: header.insert(header.end(), {8, PNG_COLOR_TYPE_GRAY}); break;
    case PixelKind::GreyAlpha: header.insert(header.end(), {8, PNG_COLOR_TYPE_GRAY_ALPHA}); break;
    case PixelKind::Rgb: header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB}); break;
    case PixelKind::Rgba: header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB_ALPHA}); break;
  }
  header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filtering, not interlaced
  chunks.write("IHDR", header);
  if (a.kind == PixelKind::Palette) {
    std::vector<unsigned char> entries, alphas;
    for (std::uint32_t c : a.table.colours()) {
      const std::uint32_t s = platform::graphics::unpremultiply(c);
      entries.insert(entries.end(),
                     {static_cast<unsigned char>(s >> 16), static_cast<unsigned char>(s >> 8),
                      static_cast<unsigned char>(s)});
      alphas.push_back(static_cast<unsigned char>(s >> 24));
    }
    chunks.write("PLTE", entries);
    if (!a.opaque) {
      // Trailing opaque entries may be left out, as libpng does.
      while (!alphas.empty() && alphas.back() == 0xff) alphas.pop_back();
      chunks.write("tRNS", alphas);
    }
  }
  if (settings.dpi > 0) {
    const auto perMetre = static_cast<std::uint32_t>(settings.dpi / kMetresPerInch + 0.5);
    std::vector<unsigned char> phys;
    put32(phys, perMetre);
    put32(phys, perMetre);
    phys.push_back(PNG_RESOLUTION_METER);
    chunks.write("pHYs", phys);
  }
  chunks.write("IDAT", deflated.get(), size);
  chunks.write("IEND", nullptr, 0);
  if (!ok || !chunks.ok() || std::fflush(out) != 0 || std::ferror(out)) {
    error = "write error";
    return false;
  }
  return true;
}

bool write(std::FILE* out, const PremultipliedPixels& pixels, const PngSettings& settings,
           unsigned char* block, std::string& error) {
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.data == nullptr) {
    error = "empty picture";
    return false;
  }
  ErrorSink sink{&error};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Declared before setjmp so their storage survives a longjmp back here.
  Analysis analysis;
  Rows rows(pixels);
  std::vector<png_byte> row(std::size_t(pixels.width) * 4);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (error.empty()) error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  analyse(pixels, rows, analysis);
  if (writeWithLibdeflate(out, pixels, settings, analysis, rows, block, error)) {
    png_destroy_write_struct(&png, &info);
    return true;
  }
  if (!error.empty()) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  setHeader(png, info, pixels, analysis);
  chooseCompression(png, analysis.kind, settings.level);
  if (settings.dpi > 0) {
    const auto perMetre = static_cast<png_uint_32>(settings.dpi / kMetresPerInch + 0.5);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (std::int32_t y = 0; y < pixels.height; ++y) {
    encodeRow(rows[y], pixels.width, analysis, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    error = "write error";
    return false;
  }
  return true;
}

}  // namespace

bool writePng(std::FILE* out, const PremultipliedPixels& pixels, const PngSettings& settings,
              std::string& error) {
  return write(out, pixels, settings, nullptr, error);
}

bool writePngOverPixels(std::FILE* out, unsigned char* block, const PremultipliedPixels& pixels,
                        const PngSettings& settings, std::string& error) {
  return write(out, pixels, settings, block, error);
}

}  // namespace host
