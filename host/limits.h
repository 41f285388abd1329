// SPDX-License-Identifier: MIT
// The host's limits, in one place: what an input may make the host read,
// decode and draw, the defaults a render runs within, and the ranges of
// pixwright's options. The platform's own limits (platform/graphics/limits.h)
// stand above all of them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/graphics/limits.h"
#include "platform/playback/render_budget.h"

namespace host {

// ---- Inputs -------------------------------------------------------------

// The most bytes the filter's 32-bit sizes can describe.
inline constexpr std::uint64_t kMaxInputBytes = UINT32_MAX;
// Bytes enough to find the signature and the prefix after it; standard
// input is read no further when they hold no signature.
inline constexpr std::size_t kProbeBytes = 4096;
// What a request reads of a file or stream first. A picture ends at its end
// record: one longer than this is read on, the part held doubling each
// time, so nothing after the picture costs more than the picture itself.
inline constexpr std::size_t kFirstReadBytes = std::size_t{1} << 16;
// How long a FIFO named as an input is waited for a writer: one started
// with the command has opened it long before; one nobody opens is empty.
inline constexpr std::chrono::milliseconds kFifoWriterWait{2000};

// ---- Embedded pictures --------------------------------------------------

// Decoded pictures are capped well below what a 32-bit process can address:
// an embedded picture larger than 64 Mpixel (256 MiB) is far more likely a
// damaged or hostile size field than a real drawing. It is also the budget
// of all the embedded pictures of one load together.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 26;
static_assert(kMaxDecodedPixels <= platform::graphics::kMaxPixels);
// A picture drawn at n output pixels decodes its embedded pictures within
// the larger of these: 16 n is a picture embedded at four times the
// output's resolution, and 4 Mpixel (16 MiB) is what any thumbnail may
// spend.
inline constexpr std::int64_t kDecodedPixelsPerDrawnPixel = 16;
inline constexpr std::int64_t kDecodedPixelsFloor = std::int64_t{1} << 22;
constexpr std::int64_t decodedPixelsFor(std::int64_t drawnPixels) {
  return drawnPixels <= 0 || drawnPixels >= kMaxDecodedPixels / kDecodedPixelsPerDrawnPixel
             ? kMaxDecodedPixels
         : drawnPixels * kDecodedPixelsPerDrawnPixel > kDecodedPixelsFloor
             ? drawnPixels * kDecodedPixelsPerDrawnPixel
             : kDecodedPixelsFloor;
}
// No side longer than this, which keeps every decoder's row buffers small.
inline constexpr std::int32_t kMaxDecodedSide = 1 << 16;

// libpng's own bounds on what a file may make it hold beside the pixels:
// how many ancillary chunks it keeps, the largest one chunk may take, and
// all it may allocate at once. Only the palette and its transparency are
// read (every other ancillary chunk is skipped unread), and libpng's own
// buffers are a few rows of at most kMaxDecodedSide pixels of 16-bit RGBA.
inline constexpr unsigned kMaxPngCachedChunks = 128;
inline constexpr std::size_t kMaxPngChunkBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPngLibraryBytes = std::size_t{16} << 20;

// More scans than any encoder writes (a progressive file has about ten);
// each one walks every block of the picture again, so a file of a few
// kilobytes with thousands of them would take minutes.
inline constexpr int kMaxJpegScans = 256;

// ---- Rendering ----------------------------------------------------------

// The largest output by default: 50 million pixels (200 MB of 32-bit
// pixels). A full page at 300 dpi is 8.4 to 10.7 million (letter, A4,
// legal), at 600 dpi 33.7 to 35 million, so both pass; a damaged size field
// asking for the platform's 2^28 pixels takes a second to refuse instead of
// minutes and gigabytes to draw.
inline constexpr std::int64_t kDefaultMaxOutputPixels = 50'000'000;
static_assert(kDefaultMaxOutputPixels <= platform::graphics::kMaxPixels);

// The largest estimated rasterising work by default: what 10 seconds of
// drawing cost on one core of the machine the estimate was fitted on
// (platform/playback/render_budget.h), far beyond any real picture (the
// slowest of the collection draws in under a second at 2400 px wide) and
// short enough that a hostile file is refused at once.
inline constexpr double kDefaultDrawingSeconds = 10;
inline constexpr std::uint64_t kDefaultMaxWork =
    static_cast<std::uint64_t>(kDefaultDrawingSeconds / platform::graphics::kSecondsPerUnit + 0.5);
// Thumbnails and the desktop loaders are drawn while someone waits for a
// folder to show: a second for a thumbnail of up to 1024 x 1024 (the
// plug-ins, which pass one limit for every size, draw every real picture
// at 2048 within it), and in proportion to the side beyond.
inline constexpr double kThumbnailDrawingSeconds = 1;
inline constexpr std::int64_t kThumbnailBudgetSide = 1024;
inline constexpr std::uint64_t kThumbnailMaxWork = static_cast<std::uint64_t>(
    kThumbnailDrawingSeconds / platform::graphics::kSecondsPerUnit + 0.5);
// The work limit of a thumbnail of width x height pixels.
constexpr std::uint64_t thumbnailMaxWork(std::int64_t width, std::int64_t height) {
  const std::int64_t side = width > height ? width : height;
  if (side <= kThumbnailBudgetSide) return kThumbnailMaxWork;
  const double scaled = static_cast<double>(kThumbnailMaxWork) * static_cast<double>(side) /
                        static_cast<double>(kThumbnailBudgetSide);
  return scaled < static_cast<double>(kDefaultMaxWork) ? static_cast<std::uint64_t>(scaled)
                                                       : kDefaultMaxWork;
}

// Beyond a year a drawing deadline is as good as none, and stays
// representable.
inline constexpr double kLongestDeadlineSeconds = 365.0 * 24 * 3600;

// ---- Output files -------------------------------------------------------

// Symbolic links nest at most this deep before the system gives up too.
inline constexpr int kMaxLinkDepth = 40;
// Temporary names end in a number; this many are tried before giving up.
inline constexpr int kTemporaryAttempts = 100;
// A temporary name keeps this much of the destination's name, so that it
// stays within the longest name a folder takes.
inline constexpr std::size_t kKeptNameLength = 200;

// ---- pixwright's options ------------------------------------------------

// --dpi: resolutions beyond this make no sense for a screen and only
// produce huge layers (the platform caps every host far higher).
inline constexpr long kMaxDpi = 9600;
static_assert(kMaxDpi <= platform::system::kMaxScreenDpi);

// --jobs: more workers than this only queue for the same cores and memory.
inline constexpr long kMaxJobs = 256;

// --width, --height: past this a side is a typing error; the pixel limit
// refuses far less.
inline constexpr long kMaxRequestedSide = 1000000;
// --zoom: the largest factor.
inline constexpr double kMaxZoom = 1000;

// --timeout: a day; beyond it a deadline is no protection worth asking for.
inline constexpr double kLongestTimeoutSeconds = 24 * 3600;
static_assert(kLongestTimeoutSeconds < kLongestDeadlineSeconds);

// thumbnail -s: the large size desktop thumbnailers are asked for, and at
// most well past the largest one they ask for (1024).
inline constexpr long kThumbnailDefaultSize = 256;
inline constexpr long kThumbnailMaxSize = 4096;

// gallery -s: thumbnails of a page in a browser, from an icon's size to
// about a screen's width for one picture.
inline constexpr long kGalleryThumbnailDefaultSize = 200;
inline constexpr long kGalleryThumbnailMinSize = 16;
inline constexpr long kGalleryThumbnailMaxSize = 1024;

}  // namespace host
