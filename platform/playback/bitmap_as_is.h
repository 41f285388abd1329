// SPDX-License-Identifier: MIT
// Pictures that are nothing but one bitmap at its own pixels: played back
// onto a transparent raster of the bitmap's size they only copy it, so a
// writer can read the bitmap's rows in place of a raster of its own.
#pragma once

#include <memory>

#include "platform/graphics/api/flat.h"
#include "platform/graphics/record.h"

namespace platform::graphics {

// The bitmap whose premultiplied rows (width * 4 bytes apart) are exactly
// what playing picture into dest of a transparent width x height raster
// gives: the picture's one operation draws the whole of a width x height
// bitmap over the whole raster at scale 1, to within the 1/65536 of a pixel
// that cairo samples images at. Null for any other picture.
std::shared_ptr<const BitmapSnapshot> bitmapShownAsIs(GpImage* picture, int width, int height,
                                                      const GpRectF& dest);

}  // namespace platform::graphics
