// SPDX-License-Identifier: MIT
// The host's decoder for pictures embedded in a WPG file. The filter names
// the format by its four-character identifier; TGA, PCX and XBM are decoded
// here, and so is whatever carries a BMP, PNG or JPEG signature (the filter
// passes those as "unknown"; PNG through libpng, JPEG through libjpeg).
// Everything else is null.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "filter/boundary/host_records.h"
#include "host/lib/decode/pixel_block.h"

namespace host {

inline constexpr std::uint32_t kFormatTga = 0x20544741;  // ' ', 'T', 'G', 'A'
inline constexpr std::uint32_t kFormatPcx = 0x00504358;  // 0, 'P', 'C', 'X'
inline constexpr std::uint32_t kFormatXbm = 0x0058424D;  // 0, 'X', 'B', 'M'
inline constexpr std::uint32_t kFormatUnknown = 0xFFFFFFFF;

// The pixels of an embedded picture, or nothing.
std::optional<PixelBlock> decodeEmbedded(std::span<const std::uint8_t> data, std::uint32_t formatId,
                                         const PixelLimits& limits = {});

class PictureDecoder final : public glib::PictureDecoder {
 public:
  // A new holder that owns its pixels (the filter resets and deletes it),
  // or null.
  glib::RasterImage* decode(const std::uint8_t* data, std::uint32_t size, std::uint32_t formatId,
                            std::uint32_t reserved1, std::uint32_t reserved2) override;

  // Starts the pictures of one load: together they may hold budget pixels,
  // each refused before it is decoded once it would pass what is left. A
  // load for an output of drawnPixels (0: not known) holds at most
  // decodedPixelsFor(drawnPixels), decodes a JPEG no larger than drawn, and
  // a picture that would pass what is left at a fraction that fits it.
  void startLoad(std::int64_t budget = kMaxDecodedPixels, std::int64_t drawnPixels = 0);
  // One sentence for each picture refused for its size since startLoad.
  std::vector<std::string> takeNotes();

  // Pictures asked for and pictures decoded, for the host's report.
  std::uint32_t requested = 0;
  std::uint32_t decoded = 0;

 private:
  std::int64_t budget_ = kMaxDecodedPixels;
  std::int64_t remaining_ = kMaxDecodedPixels;
  std::int64_t drawnPixels_ = 0;
  std::vector<std::string> notes_;
};

}  // namespace host
