// SPDX-License-Identifier: MIT
#include "host/lib/picture_decoder.h"

#include <algorithm>

#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "host/lib/decode/bmp.h"
#include "host/lib/decode/jpeg.h"
#include "host/lib/decode/pcx.h"
#include "host/lib/decode/png.h"
#include "host/lib/decode/tga.h"
#include "host/lib/decode/xbm.h"
#include "platform/graphics/limits.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/premultiply.h"
#include "platform/system/windows.h"

namespace host {
namespace {

bool startsWith(std::span<const std::uint8_t> data, std::string_view signature) {
  return data.size() >= signature.size() &&
         std::memcmp(data.data(), signature.data(), signature.size()) == 0;
}

}  // namespace

std::optional<PixelBlock> decodeEmbedded(std::span<const std::uint8_t> data, std::uint32_t formatId,
                                         const PixelLimits& limits) {
  // A signature says more than the identifier: files converted by other
  // programs sometimes carry a PNG or BMP under an older format's code.
  if (startsWith(data, "\x89PNG\r\n\x1a\n")) return decodePng(data, limits);
  if (startsWith(data, "\xFF\xD8\xFF")) return decodeJpeg(data, limits);
  if (startsWith(data, "BM")) return decodeBmp(data, limits);
  switch (formatId) {
    case kFormatTga: return decodeTga(data, limits);
    case kFormatPcx: return decodePcx(data, limits);
    case kFormatXbm: return decodeXbm(data, limits);
    default: return std::nullopt;
  }
}

void PictureDecoder::startLoad(std::int64_t budget, std::int64_t drawnPixels) {
  budget_ = remaining_ = std::min(budget, decodedPixelsFor(drawnPixels));
  drawnPixels_ = std::max<std::int64_t>(0, drawnPixels);
  notes_.clear();
}

std::vector<std::string> PictureDecoder::takeNotes() { return std::exchange(notes_, {}); }

glib::RasterImage* PictureDecoder::decode(const std::uint8_t* data, std::uint32_t size,
                                          std::uint32_t formatId, std::uint32_t, std::uint32_t) {
  ++requested;
  if (data == nullptr || size == 0) return nullptr;
  PixelLimits::Refusal refused;
  const PixelLimits limits{
      .maxPixels = remaining_, .drawnPixels = drawnPixels_, .refused = &refused};
  auto block = decodeEmbedded(std::span<const std::uint8_t>(data, size), formatId, limits);
  if (!block) {
    if (refused.width > 0) {
      notes_.push_back("an embedded picture of " + std::to_string(refused.width) + " x " +
                       std::to_string(refused.height) +
                       " pixels was left out: the picture's embedded pictures would pass their "
                       "budget of " +
                       std::to_string(budget_) + " pixels (" + std::to_string(remaining_) +
                       " left)");
    }
    return nullptr;
  }
  remaining_ -= std::int64_t{block->width()} * block->height();
  const std::int32_t width = block->width(), height = block->height();
  // Premultiplied as cairo holds them and made read-only: the recording
  // that draws them keeps these pages rather than a copy, so a decoded
  // picture is held once (the holder's VirtualFree leaves the pages to it).
  std::uint32_t* pixels = block->pixels();
  const std::size_t count = std::size_t(width) * std::size_t(height);
  for (std::size_t i = 0; i < count && !block->premultiplied(); ++i) {
    if (pixels[i] >> 24 != 0xFF) pixels[i] = platform::graphics::premultiply(pixels[i]);
  }
  DWORD old = 0;
  VirtualProtect(pixels, platform::graphics::checkedBytes(width, height, 4), PAGE_READONLY, &old);
  std::unique_ptr<platform::graphics::Bitmap> bitmap(new (std::nothrow) platform::graphics::Bitmap(
      width, height, width * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels)));
  if (!bitmap) return nullptr;
  auto* image = new (std::nothrow) glib::RasterImage;
  if (image == nullptr) return nullptr;
  // What attaching 32-bit pixels does, set field by field so the host needs
  // none of the filter's code; the holder owns the pages and the bitmap
  // over them from here on (the bitmap is drawn, as the holder would take
  // 32-bit pixels for straight colours).
  image->bitsPerPixel = 32;
  image->width = width;
  image->height = height;
  image->rowsPadded = true;
  image->ownsData = true;
  image->pixels = reinterpret_cast<std::uint8_t*>(block->release());
  image->bitmap = bitmap.release();
  ++decoded;
  return image;
}

}  // namespace host
