// SPDX-License-Identifier: MIT
// A picture rendered as its page: when the picture carries what its page
// shows (a page background the filter recorded), the page render draws the
// picture on it.
#pragma once

#include <cstdint>
#include <memory>

#include "host/lib/layer.h"
#include "platform/graphics/api/flat.h"

namespace host {

// A layer of width x height holding layer's page background over all of it
// and layer's picture in placement (output pixels), for a render of the
// page; null when placement is empty (a render of the drawn area, unless
// the picture draws nothing and so is its page) or the picture has no page
// background.
std::unique_ptr<Layer> layerOnPage(const Layer& layer, std::int32_t width, std::int32_t height,
                                   const GpRectF& placement);

}  // namespace host
