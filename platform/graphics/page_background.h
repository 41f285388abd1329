// SPDX-License-Identifier: MIT
// A picture's page background: what the page it is on shows behind it (its
// colour or gradient), a recording of its own whose bounds are the page.
// It is no part of the drawing, so a picture of the drawn area never shows
// it; a host that renders the page draws the picture on it.
#pragma once

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

// Gives picture, a metafile, the finished metafile background as the page
// it is on; InvalidParameter for anything else.
Status setPageBackground(GpImage* picture, GpImage* background);

// A new recorded picture of width x height units: picture's page background
// filling all of it, and picture drawn into placement over it. Null when
// picture has no page background or nothing can be recorded; the caller
// disposes it (GdipDisposeImage).
GpImage* newPictureOnPage(GpImage* picture, REAL width, REAL height, const GpRectF& placement);

}  // namespace platform::graphics
