// The formats decoded through stb_image, recognised by their signatures:
// BMP, PNG and JPEG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/lib/decode/pixel_block.h"

namespace host {

// True when data starts with the signature of one of these formats.
bool hasLibraryFormatSignature(std::span<const std::uint8_t> data);

std::optional<PixelBlock> decodeLibraryFormat(std::span<const std::uint8_t> data);

}  // namespace host
