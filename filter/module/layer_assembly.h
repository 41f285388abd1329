// SPDX-License-Identifier: MIT
// Turning a finished interpreter's recording into the layer a load hands
// to the host.
#pragma once

#include <cstdint>

#include "filter/boundary/host_records.h"

namespace glib {

class WPGLoader;

// Turns a finished interpreter's recording into a layer of context's list.
// The loader gives up picture and graphics; false (nothing appended) when it
// never recorded a picture.
bool assembleLayer(WPGLoader& loader, HostContext* context);

// The layer's pixel size from the picture's extent in 1/1200 inch: screen
// pixels, unless a bitmap is at least as wide or as high as the picture, in
// which case the extent is kept.
void layerPixelSize(std::int32_t& width, std::int32_t& height, std::int32_t bitmapCount,
                    std::int32_t maxBitmapWidth, std::int32_t maxBitmapHeight, int dpiX, int dpiY);

}  // namespace glib
