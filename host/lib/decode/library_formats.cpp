// The one translation unit that holds stb_image's implementation.
#include "host/lib/decode/library_formats.h"

#include <climits>
#include <cstring>

#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS (1 << 16)
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace host {
namespace {

bool startsWith(std::span<const std::uint8_t> data, const char* signature, std::size_t length) {
  return data.size() >= length && std::memcmp(data.data(), signature, length) == 0;
}

}  // namespace

bool hasLibraryFormatSignature(std::span<const std::uint8_t> data) {
  return startsWith(data, "BM", 2) || startsWith(data, "\x89PNG\r\n\x1a\n", 8) ||
         startsWith(data, "\xFF\xD8\xFF", 3) || startsWith(data, "GIF87a", 6) ||
         startsWith(data, "GIF89a", 6);
}

std::optional<PixelBlock> decodeLibraryFormat(std::span<const std::uint8_t> data) {
  if (!hasLibraryFormatSignature(data) || data.size() > INT_MAX) return std::nullopt;
  const auto* bytes = data.data();
  const int length = static_cast<int>(data.size());
  // Check the declared size before the decoder allocates for it.
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return std::nullopt;
  auto block = PixelBlock::allocate(width, height);
  if (!block) return std::nullopt;

  stbi_uc* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (rgba == nullptr) return std::nullopt;
  if (width != block->width() || height != block->height()) {
    stbi_image_free(rgba);
    return std::nullopt;
  }
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::uint32_t* out = block->pixels();
  for (std::size_t i = 0; i < count; ++i) {
    const stbi_uc* p = rgba + i * 4;
    out[i] = argb(p[3], p[0], p[1], p[2]);
  }
  stbi_image_free(rgba);
  return block;
}

}  // namespace host
