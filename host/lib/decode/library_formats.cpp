// The one translation unit that holds stb_image's implementation.
#include "host/lib/decode/library_formats.h"

#include <climits>
#include <cstring>

#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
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

bool isJpeg(std::span<const std::uint8_t> data) { return startsWith(data, "\xFF\xD8\xFF", 3); }

constexpr std::uint8_t kMarkerDht = 0xC4;
constexpr std::uint8_t kMarkerSos = 0xDA;
constexpr std::uint8_t kMarkerEoi = 0xD9;
constexpr std::size_t kMaxHuffmanSymbols = 256;

std::uint32_t bigEndian16(std::span<const std::uint8_t> data, std::size_t at) {
  return (std::uint32_t{data[at]} << 8) | data[at + 1];
}

// True when every Huffman table of the JPEG declares at most 256 symbols.
// The decoder copies a table's symbols into 256-entry arrays without
// checking the count, so a damaged table would write past them; such files
// are refused before it sees them.
bool huffmanTablesFit(std::span<const std::uint8_t> data) {
  std::size_t at = 2;  // after the start-of-image marker
  while (at + 1 < data.size()) {
    if (data[at] != 0xFF) {
      ++at;  // entropy-coded data between markers
      continue;
    }
    const std::uint8_t marker = data[at + 1];
    // Fill bytes, stuffed zeros and restart markers carry no segment.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    if (marker == kMarkerEoi) return true;
    if (at + 4 > data.size()) return true;  // the decoder stops at the end itself
    const std::size_t length = bigEndian16(data, at + 2);
    if (length < 2) return false;
    const std::size_t segmentEnd = std::min(data.size(), at + 2 + length);
    if (marker == kMarkerDht) {
      // Bytes past the end read as 0, as the decoder reads them: a table
      // cut short still counts what it has.
      std::size_t t = at + 4;
      while (t < segmentEnd) {
        std::size_t symbols = 0;
        for (std::size_t i = 1; i <= 16 && t + i < data.size(); ++i) symbols += data[t + i];
        if (symbols > kMaxHuffmanSymbols) return false;
        t += 17 + symbols;
      }
    }
    // After a scan header the entropy-coded data follows; the loop above
    // walks through it byte by byte up to the next marker.
    at = segmentEnd;
    if (marker == kMarkerSos) continue;
  }
  return true;
}

}  // namespace

bool hasLibraryFormatSignature(std::span<const std::uint8_t> data) {
  return startsWith(data, "BM", 2) || startsWith(data, "\x89PNG\r\n\x1a\n", 8) || isJpeg(data);
}

std::optional<PixelBlock> decodeLibraryFormat(std::span<const std::uint8_t> data) {
  if (!hasLibraryFormatSignature(data) || data.size() > INT_MAX) return std::nullopt;
  if (isJpeg(data) && !huffmanTablesFit(data)) return std::nullopt;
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
