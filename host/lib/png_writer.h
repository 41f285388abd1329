// Writes 32-bit ARGB pixels (non-premultiplied) as an 8-bit RGBA PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// dpi > 0 records the resolution in the file. On failure error says why.
bool writePng(std::FILE* out, const std::uint32_t* argb, std::int32_t width, std::int32_t height,
              int dpi, std::string& error);

}  // namespace host
