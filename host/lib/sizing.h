// SPDX-License-Identifier: MIT
// The one rule every host sizes a picture by (pixwright, the C API and the
// plug-ins on it). A request starts from the picture's natural size: the
// area it draws (the default), or the page it declares (page; a picture
// that draws nothing is always its page), at the resolution it was opened
// at or at dpi. Then zoom scales that, or width and height set it: one of
// them alone keeps the proportions, both fit it inside that box, or with
// stretch fill the box exactly.
#pragma once

#include <cstdint>

#include "host/lib/filter_host.h"

namespace host {

struct SizeRequest {
  std::int32_t width = 0;  // 0: not asked for
  std::int32_t height = 0;
  bool stretch = false;  // with both width and height: exactly that size
  double zoom = 1;       // without width and height
  double dpi = 0;        // 0: the resolution the picture was opened at
  bool page = false;
};

struct OutputSize {
  std::int32_t width = 1;  // each side at least 1, at most INT32_MAX
  std::int32_t height = 1;
  // Where the drawn area goes, in output pixels; empty: the whole output.
  GpRectF placement{};
};

// The size picture is written at for request. Sizes beyond any limit come
// out as they are, for the render gate (render.h) to refuse.
OutputSize sizeFor(const Picture& picture, const SizeRequest& request);

}  // namespace host
