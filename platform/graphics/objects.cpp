// SPDX-License-Identifier: MIT
// The out-of-line parts of the wrappers: image destructors live here, in the
// platform library, so an image made on one side of the filter boundary is
// released by the same code and heap on the other.
#include "platform/graphics/objects.h"

#include <cstdlib>

extern "C" {

// One heap for the filter, the host and the platform: plain malloc.
void* GdipAlloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
void GdipFree(void* block) { std::free(block); }

}  // extern "C"

namespace platform::graphics {

Image::~Image() {
  if (native_ != nullptr) GdipDisposeImage(native_);
  native_ = nullptr;
}

void* Image::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return GdipAlloc(size);
}
void Image::operator delete(void* block) noexcept { GdipFree(block); }
void Image::operator delete(void* block, const std::nothrow_t&) noexcept { GdipFree(block); }

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) : Image() {
  GpBitmap* bitmap = nullptr;
  lastStatus = GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &bitmap);
  native_ = reinterpret_cast<GpImage*>(bitmap);
}

Bitmap::Bitmap(GpBitmap* native, Status status)
    : Image(reinterpret_cast<GpImage*>(native), status) {}

Bitmap::~Bitmap() = default;

Status Bitmap::setPalette(const ColorPalette* palette) {
  return check(GdipSetImagePalette(native_, palette));
}

Metafile::Metafile(HDC referenceHdc, EmfType type, const WCHAR16* description) : Image() {
  GpMetafile* metafile = nullptr;
  lastStatus =
      GdipRecordMetafile(referenceHdc, type, nullptr, MetafileFrameUnitGdi, description, &metafile);
  native_ = reinterpret_cast<GpImage*>(metafile);
}

Metafile::Metafile(GpMetafile* native, Status status)
    : Image(reinterpret_cast<GpImage*>(native), status) {}

Metafile::~Metafile() = default;

}  // namespace platform::graphics
