// SPDX-License-Identifier: MIT
// Thin owners of platform objects. Each holds one handle with the status of
// its last failing call: a caller stores a failure there and goes on drawing,
// so a broken pen or brush costs one figure, never the picture.
//
// Image, Bitmap and Metafile cross between the filter and the host (a raster
// holder or a layer carries one), so they are deleted through a virtual
// destructor defined in the platform library, and allocated from its heap.
#pragma once

#include <cstddef>
#include <new>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

// One handle of a kind whose delete call is Delete, with its last status.
template <class Native, Status (*Delete)(Native*)>
class Object {
 public:
  Object() = default;
  explicit Object(Native* native, Status status = Ok) : native_(native), lastStatus(status) {}
  ~Object() { reset(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Native* get() const { return native_; }
  explicit operator bool() const { return native_ != nullptr; }

  // Takes a new handle, deleting the one held.
  void reset(Native* native = nullptr) {
    if (native_ != nullptr) Delete(native_);
    native_ = native;
  }
  Native* release() {
    Native* n = native_;
    native_ = nullptr;
    return n;
  }
  // Keeps a failing status and passes every status through.
  Status check(Status status) {
    if (status != Ok) lastStatus = status;
    return status;
  }

 private:
  Native* native_ = nullptr;

 public:
  Status lastStatus = Ok;
};

inline Status deleteBrushHandle(GpBrush* b) { return GdipDeleteBrush(b); }

using Graphics = Object<GpGraphics, GdipDeleteGraphics>;
using Path = Object<GpPath, GdipDeletePath>;
using Pen = Object<GpPen, GdipDeletePen>;
using Brush = Object<GpBrush, deleteBrushHandle>;
using Matrix = Object<GpMatrix, GdipDeleteMatrix>;
using FontFamily = Object<GpFontFamily, GdipDeleteFontFamily>;
using Font = Object<GpFont, GdipDeleteFont>;
using StringFormat = Object<GpStringFormat, GdipDeleteStringFormat>;

// A platform image with its status; deleting the wrapper disposes the image.
class Image {
 public:
  explicit Image(GpImage* native = nullptr, Status status = Ok)
      : native_(native), lastStatus(status) {}
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  GpImage* native() const { return native_; }
  Status check(Status status) {
    if (status != Ok) lastStatus = status;
    return status;
  }
  // Gives up the image without disposing it.
  GpImage* release() {
    GpImage* n = native_;
    native_ = nullptr;
    return n;
  }

  // Wrappers come from the platform's heap (GdipAlloc); null when it is spent.
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const std::nothrow_t&) noexcept;

 protected:
  GpImage* native_;

 public:
  Status lastStatus;
};

// A bitmap over caller memory (no copy) or one the platform allocated.
class Bitmap : public Image {
 public:
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
  explicit Bitmap(GpBitmap* native, Status status = Ok);
  ~Bitmap() override;
  GpBitmap* nativeBitmap() const { return reinterpret_cast<GpBitmap*>(native_); }
  Status setPalette(const ColorPalette* palette);
};

// A recorded picture; its graphics context is created on demand by the user.
class Metafile : public Image {
 public:
  Metafile(HDC referenceHdc, EmfType type, const WCHAR16* description);
  explicit Metafile(GpMetafile* native, Status status = Ok);
  ~Metafile() override;
  GpMetafile* nativeMetafile() const { return reinterpret_cast<GpMetafile*>(native_); }
};

}  // namespace platform::graphics
