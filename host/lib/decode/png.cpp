#include "host/lib/decode/png.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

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

// libpng reports a fatal error by jumping back to the setjmp in decodeRows
// once this returns; warnings are dropped, since the host's standard error
// belongs to its command.
void ignoreMessage(png_structp, png_const_charp) {}

// Holds only plain data across its setjmp: the pixel block belongs to the
// caller, and libpng's memory goes with png_destroy_read_struct.
bool decodeRows(MemoryInput& input, const BlockSlot& target) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ignoreMessage, ignoreMessage);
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
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_read_fn(png, &input, readFromMemory);
  png_read_info(png, info);

  // Every colour type and depth becomes 8-bit blue, green, red, alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "unexpected layout");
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
  const BlockSlot target{&limits, &block};
  if (!decodeRows(input, target)) return std::nullopt;
  return block;
}

}  // namespace host
