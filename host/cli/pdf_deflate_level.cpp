// SPDX-License-Identifier: MIT
// The level cairo's PDF surface deflates its streams at, in pixwright's
// static link (-Wl,--wrap=deflateInit_), for the comparison PDF that
// OWPG_PDF_WRITER=cairo asks for (owpg's own writer deflates with
// libdeflate): cairo asks zlib for its default (6), which took a third of a
// PDF conversion. Measured on the 20 largest
// vector files of the clip-art sample: level 4 converts 1.32 times faster
// for files 6% larger (1 is 1.48 times faster but 25% larger). Explicit
// levels (libpng's) pass through as asked.
#include <zlib.h>

namespace {
constexpr int kPdfLevel = 4;
}

extern "C" int __real_deflateInit_(z_streamp stream, int level, const char* version, int size);

extern "C" int __wrap_deflateInit_(z_streamp stream, int level, const char* version, int size) {
  return __real_deflateInit_(stream, level == Z_DEFAULT_COMPRESSION ? kPdfLevel : level, version,
                             size);
}
