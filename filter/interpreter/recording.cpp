// SPDX-License-Identifier: MIT
#include "filter/interpreter/recording.h"

#include <new>

#include "platform/system/windows.h"

namespace glib {

namespace {

constexpr char16_t kDescription[] = u"Created by Orvane Pixwright";

}  // namespace

Recording::~Recording() { graphics_.reset(); }

void Recording::begin(REAL dx, REAL dy) {
  graphics_.reset();
  picture_.reset();

  HDC screen = GetDC(nullptr);
  GpMetafile* metafile = nullptr;
  const Status recorded =
      GdipRecordMetafile(screen, EmfTypeEmfPlusDual, nullptr, MetafileFrameUnitGdi,
                         reinterpret_cast<const WCHAR16*>(kDescription), &metafile);
  ReleaseDC(nullptr, screen);
  if (metafile == nullptr) return;
  picture_.reset(new (std::nothrow) platform::graphics::Metafile(metafile, recorded));
  if (!picture_) {
    GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
    return;
  }

  GpGraphics* context = nullptr;
  const Status opened = GdipGetImageGraphicsContext(picture_->native(), &context);
  picture_->check(opened);
  if (context == nullptr) return;
  graphics_.reset(new (std::nothrow) platform::graphics::Graphics(context, opened));
  if (!graphics_) {
    GdipDeleteGraphics(context);
    return;
  }
  platform::graphics::Graphics& g = *graphics_;
  g.check(GdipSetInterpolationMode(context, InterpolationModeHighQualityBicubic));
  g.check(GdipSetSmoothingMode(context, SmoothingModeAntiAlias));
  g.check(GdipSetTextRenderingHint(context, TextRenderingHintAntiAlias));

  GpMatrix* flip = nullptr;
  g.check(GdipCreateMatrix2(1, 0, 0, -1, dx, dy, &flip));
  if (flip != nullptr) {
    g.check(GdipSetWorldTransform(context, flip));
    GdipDeleteMatrix(flip);
  }
}

std::unique_ptr<platform::graphics::Metafile> Recording::finish() {
  graphics_.reset();
  return std::move(picture_);
}

}  // namespace glib
