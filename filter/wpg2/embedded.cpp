// SPDX-License-Identifier: MIT
// Embedded objects: object capsules queue the descriptors of pictures of
// other formats, object image records carry their bytes, which the host's
// picture decoder turns into an image drawn into the capsule's box. The
// bitmap record (27) is read here too: it gives the box of the bitmap data
// that follows it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "filter/draw/left_out.h"
#include "filter/draw/pixel_budget.h"
#include "filter/draw/raster_image.h"
#include "filter/stream/vstream.h"
#include "filter/wpg2/embedded_picture.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

constexpr std::uint32_t kDescriptorBytes = sizeof(ObjectDesc::bytes);
constexpr std::uint32_t kWideDescriptorPadding = 4;  // after each descriptor in 32-bit precision

constexpr std::uint8_t kEmbeddedWpg2 = 2;
constexpr std::uint32_t kUnknownFormat = 0xFFFFFFFF;

struct FormatEntry {
  std::uint8_t code;
  std::uint32_t id;
};
constexpr FormatEntry kFormats[] = {
    {9, 0x80445846},   // DXF
    {13, 0x80485047},  // HPG
    {14, 0x00494D47},  // IMG
    {16, 0x004D5350},  // MSP
    {19, 0x00504358},  // PCX
    {21, 0x80504354},  // PCT
    {25, 0x80455053},  // EPS
    {28, 0x20544741},  // TGA
    {31, 0x80574D46},  // WMF
    {32, 0x0058424D},  // XBM
};

PictureDecoder* decoderOf(const HostContext* host) {
  if (host == nullptr || host->services == nullptr) return nullptr;
  return host->services->pictureDecoder;
}

}  // namespace

std::uint32_t embeddedFormatId(std::uint8_t code) {
  for (const FormatEntry& f : kFormats)
    if (f.code == code) return f.id;
  return kUnknownFormat;
}

void WPG2::handleObjectCapsule() {
  // Handlers start at their record's data, so its end is known here.
  const std::uint64_t dataEnd = std::uint64_t{stream->tell()} + header.dataLength;
  readObjectAttributes();
  const GpPointF first = readPoint();
  const GpPointF second = readPoint();
  capsuleBox = {first.X, second.Y, second.X, first.Y};

  // The count is taken only as far as the record holds descriptors: each
  // must come from the record's own bytes, else a few bytes could queue
  // tens of thousands of them.
  const std::uint32_t count = stream->readWord();
  const std::uint32_t padding = precision == 1 ? kWideDescriptorPadding : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::uint64_t{stream->tell()} + kDescriptorBytes > dataEnd) break;
    ObjectDesc desc;
    if (stream->read(desc.bytes, kDescriptorBytes, 1) != 1) break;
    for (std::uint32_t k = 0; k < padding; ++k) stream->readByte();
    if (objects.count < kMaxQueuedObjects) objects.append(desc);
  }
}

void WPG2::handleObjectImage() {
  if (objects.count == 0) return;
  readCoordinate();  // not used

  // The oldest descriptor is this picture's.
  const ObjectDesc desc = objects[0];
  std::memmove(static_cast<void*>(objects.data), objects.data + 1,
               std::size_t{objects.count - 1} * sizeof(ObjectDesc));
  --objects.count;

  // The picture is the rest of the record, which must lie within the file.
  const std::uint32_t valueBytes = precision == 1 ? 4 : 2;
  if (header.dataLength < valueBytes) return;
  const std::uint32_t size = header.dataLength - valueBytes;
  const std::uint32_t position = stream->tell();
  const std::uint32_t available = stream->size() > position ? stream->size() - position : 0;
  if (size == 0 || size > available || size > kMaxEmbeddedPictureBytes) return;
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size]);
  if (!bytes || stream->read(bytes.get(), size, 1) != 1) return;

  if (desc.formatCode() == kEmbeddedWpg2) {
    drawEmbeddedWpg2(bytes.get(), size);
    return;
  }

  PictureDecoder* decoder = decoderOf(host);
  if (decoder == nullptr) return;
  RasterImage* decoded =
      decoder->decode(bytes.get(), size, embeddedFormatId(desc.formatCode()), 0, 0);
  if (decoded == nullptr) return;
  // A decoded picture counts on the picture's pixel budget like its own
  // bitmaps; beyond it, the rest of the picture is still drawn and the host
  // is told what is not.
  const auto width = static_cast<std::uint32_t>(std::max(0, decoded->width));
  const auto height = static_cast<std::uint32_t>(std::max(0, decoded->height));
  if (claimBitmapPixels(tally(), width, height)) {
    if (platform::graphics::Image* image = decoded->platformImage())
      drawIntoCapsule(image->native());
  } else {
    noteLeftOut(graphics(), bitmapBeyondBudget("an embedded picture", width, height));
  }
  decoded->reset();
  delete decoded;
}

void WPG2::handleBitmap() {
  // Two corners of the box, through the object transform; the bitmap data
  // after the record fills it upright, whichever corners the file names.
  readObjectAttributes();
  const GpPointF first = readPoint();
  const GpPointF second = readPoint();
  bitmapBox = {std::min(first.X, second.X), std::max(first.Y, second.Y),
               std::max(first.X, second.X), std::min(first.Y, second.Y)};
  hasBitmapBox = true;
}

void WPG2::drawIntoCapsule(GpImage* image) {
  if (graphics() == nullptr || image == nullptr) return;
  GpRectF bounds{};
  Unit unit = UnitPixel;
  if (graphics()->check(GdipGetImageBounds(image, &bounds, &unit)) != Ok) return;
  // With the capsule's first point at its lower left the height is
  // negative, and the world transform's flip shows the picture upright.
  const Box& box = capsuleBox;
  graphics()->check(GdipDrawImageRectRect(
      graphics()->get(), image, box.left, box.top, box.right - box.left, box.bottom - box.top,
      bounds.X, bounds.Y, bounds.Width, bounds.Height, unit, nullptr, nullptr, nullptr));
}

}  // namespace glib
