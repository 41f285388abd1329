// SPDX-License-Identifier: MIT
// A path cairo gave back, replayed segment by segment into a writer's path
// builder (moveTo, lineTo, curveTo, close).
#pragma once

#include <cairo.h>

namespace platform::graphics {

// False when cairo could not give the path.
template <typename Segments>
bool walkCairoPath(const cairo_path_t* path, Segments& out) {
  if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS) return false;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* p = &path->data[i];
    switch (p->header.type) {
      case CAIRO_PATH_MOVE_TO: out.moveTo(p[1].point.x, p[1].point.y); break;
      case CAIRO_PATH_LINE_TO: out.lineTo(p[1].point.x, p[1].point.y); break;
      case CAIRO_PATH_CURVE_TO:
        out.curveTo(p[1].point.x, p[1].point.y, p[2].point.x, p[2].point.y, p[3].point.x,
                    p[3].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH: out.close(); break;
    }
  }
  return true;
}

}  // namespace platform::graphics
