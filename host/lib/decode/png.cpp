// SPDX-License-Identifier: MIT
#include "host/lib/decode/png.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "host/lib/decode/reduced_rows.h"
#include "host/limits.h"

namespace host {
namespace {

struct MemoryInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (length > in->size - in->at) png_error(png, "cut short");
  std::memcpy(out, in->data + in->at, length);
  in->at += length;
}

// Every allocation libpng makes goes through here and counts against
// kMaxPngLibraryBytes, whatever a chunk's length field claims; the size is
// kept in front of the block for the release.
struct LibraryMemory {
  std::size_t live;
};
constexpr std::size_t kSizeHeader = alignof(std::max_align_t);

png_voidp allocateCounted(png_structp png, png_alloc_size_t size) {
  auto* memory = static_cast<LibraryMemory*>(png_get_mem_ptr(png));
  if (size > kMaxPngLibraryBytes - memory->live) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kSizeHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  memory->live += size;
  return block + kSizeHeader;
}

void releaseCounted(png_structp png, png_voidp pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kSizeHeader;
  std::size_t size;
  std::memcpy(&size, block, sizeof size);
  static_cast<LibraryMemory*>(png_get_mem_ptr(png))->live -= size;
  std::free(block);
}

// The chunks that matter for the pixels, beside the critical ones.
constexpr png_byte kReadAncillary[] = "tRNS";

// A fatal error jumps back to the setjmp in decodeRows (libpng would print
// the message first if this returned); warnings are dropped. The host's
// standard error belongs to its command.
[[noreturn]] void refuse(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Reads the rows of a picture too large for its budget into its reduced
// block. An interlaced picture is read pass by pass, each pass's pixels
// summed into the boxes they fall in, so the whole picture is never held.
void reduceRows(png_structp png, png_infop info, ReducedRows& reduced) {
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  std::uint32_t* row = reduced.row();
  if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
      reduced.add(static_cast<std::int32_t>(y), row);
    }
    return;
  }
  // Without interlace handling libpng gives each pass's rows packed, and
  // skips the passes that hold no pixel.
  for (int pass = 0; pass < 7; ++pass) {
    const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
    if (columns == 0 || rows == 0) continue;
    for (png_uint_32 r = 0; r < rows; ++r) {
      png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
      reduced.add(static_cast<std::int32_t>(PNG_ROW_FROM_PASS_ROW(r, pass)), row,
                  static_cast<std::int32_t>(columns), PNG_PASS_START_COL(pass),
                  PNG_PASS_COL_OFFSET(pass));
    }
  }
}

// Holds only plain data across its setjmp: the pixel block and a reduction
// belong to the caller, and libpng's memory goes with
// png_destroy_read_struct.
bool decodeRows(MemoryInput& input, const BlockSlot& target, std::optional<ReducedRows>* reduced) {
  LibraryMemory memory{0};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, refuse, ignoreWarning,
                                             &memory, allocateCounted, releaseCounted);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Bounds libpng applies itself while it reads: the sides from the
  // header, and what ancillary chunks may make it keep.
  const auto side = static_cast<png_uint_32>(target.limits->maxSide);
  png_set_user_limits(png, side, side);
  png_set_chunk_cache_max(png, kMaxPngCachedChunks);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  // Ancillary chunks are skipped without being read into memory (libpng
  // reads some whole before it checks their length), all but tRNS.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kReadAncillary, 1);
  png_set_read_fn(png, &input, readFromMemory);
  png_read_info(png, info);
  const png_uint_32 fullWidth = png_get_image_width(png, info);
  const png_uint_32 fullHeight = png_get_image_height(png, info);
  const bool reduce = !target.limits->fits(fullWidth, fullHeight);
  if (reduce) {
    *reduced = ReducedRows::plan(fullWidth, fullHeight, *target.limits,
                                 png_get_interlace_type(png, info) != PNG_INTERLACE_NONE);
    if (!*reduced) png_error(png, "refused by the limits");
  }

  // Every colour type and depth becomes 8-bit blue, green, red, alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = reduce ? 0 : png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "unexpected layout");
  if (reduce) {
    reduceRows(png, info, **reduced);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  PixelBlock* block = target.make(width, height);
  if (block == nullptr) png_error(png, "refused by the limits");
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(block->row(static_cast<std::int32_t>(y))),
                   nullptr);
    }
  }
  // The chunks after the pixels are not needed.
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<PixelBlock> decodePng(std::span<const std::uint8_t> data, const PixelLimits& limits) {
  MemoryInput input{data.data(), data.size(), 0};
  std::optional<PixelBlock> block;
  std::optional<ReducedRows> reduced;
  const BlockSlot target{&limits, &block};
  if (!decodeRows(input, target, &reduced)) return std::nullopt;
  return reduced ? reduced->finish() : std::move(block);
}

}  // namespace host
