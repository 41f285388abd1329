#include "host/lib/picture_decoder.h"

#include <new>

#include "host/lib/decode/library_formats.h"
#include "host/lib/decode/pcx.h"
#include "host/lib/decode/tga.h"
#include "host/lib/decode/xbm.h"

namespace host {

std::optional<PixelBlock> decodeEmbedded(std::span<const std::uint8_t> data,
                                         std::uint32_t formatId) {
  // A signature says more than the identifier: files converted by other
  // programs sometimes carry a PNG or BMP under an older format's code.
  if (hasLibraryFormatSignature(data)) return decodeLibraryFormat(data);
  switch (formatId) {
    case kFormatTga:
      return decodeTga(data);
    case kFormatPcx:
      return decodePcx(data);
    case kFormatXbm:
      return decodeXbm(data);
    default:
      return std::nullopt;
  }
}

glib::RasterImage* PictureDecoder::decode(const std::uint8_t* data, std::uint32_t size,
                                          std::uint32_t formatId, std::uint32_t, std::uint32_t) {
  ++requested;
  if (data == nullptr || size == 0) return nullptr;
  auto block = decodeEmbedded(std::span<const std::uint8_t>(data, size), formatId);
  if (!block) return nullptr;
  auto* image = new (std::nothrow) glib::RasterImage;
  if (image == nullptr) return nullptr;
  // What attaching 32-bit pixels does, set field by field so the host needs
  // none of the filter's code; the holder owns the pages from here on.
  image->bitsPerPixel = 32;
  image->width = block->width();
  image->height = block->height();
  image->rowsPadded = true;
  image->ownsData = true;
  image->pixels = reinterpret_cast<std::uint8_t*>(block->release());
  ++decoded;
  return image;
}

}  // namespace host
