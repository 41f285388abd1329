// SPDX-License-Identifier: MIT
// Points gdk-pixbuf at the build tree's loader cache and GIO at the build
// tree's MIME database (ahead of the system's). Both are read once, at
// their first use, so this runs before any test.
#pragma once

#include <cstdlib>

namespace pixbuftest {

inline const bool kBuildTreeEnvironment = [] {
  setenv("GDK_PIXBUF_MODULE_FILE", OWPG_PIXBUF_CACHE, 1);
  setenv("XDG_DATA_DIRS", OWPG_MIME_DATA_DIR ":/usr/local/share:/usr/share", 1);
  return true;
}();

}  // namespace pixbuftest
