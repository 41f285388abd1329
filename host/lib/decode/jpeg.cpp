// SPDX-License-Identifier: MIT
#include "host/lib/decode/jpeg.h"

#include <climits>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including them
#include <utility>

#include <jpeglib.h>

#include "host/limits.h"

namespace host {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return. It jumps back to decodeRows, a function that holds only plain
// data (the pixel block belongs to its caller), so no destructor is
// skipped and libjpeg's own memory is released by jpeg_destroy_decompress.
struct Session {
  jpeg_error_mgr errors;  // first, so the error manager pointer is the session's
  jpeg_progress_mgr progress;
  std::jmp_buf refusal;
};

Session& sessionOf(j_common_ptr cinfo) { return *reinterpret_cast<Session*>(cinfo->err); }

[[noreturn]] void refuse(j_common_ptr cinfo) { std::longjmp(sessionOf(cinfo).refusal, 1); }

// Warnings (corrupt data that libjpeg works around) are counted, not
// printed: the host's standard error belongs to its command.
void countWarning(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

void limitScans(j_common_ptr cinfo) {
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) refuse(cinfo);
}

// Adobe's writers store CMYK inverted (255 is no ink), and say so with
// their marker; other writers store ink amounts.
void cmykToArgb(const JSAMPLE* cmyk, std::uint32_t* out, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    std::uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = argb(0xFF, (c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
  }
}

bool decodeRows(const std::uint8_t* data, unsigned long size, const BlockSlot& target) {
  const auto common = [](jpeg_decompress_struct& d) { return reinterpret_cast<j_common_ptr>(&d); };
  jpeg_decompress_struct cinfo{};
  Session session;
  cinfo.err = jpeg_std_error(&session.errors);
  session.errors.error_exit = refuse;
  session.errors.emit_message = countWarning;
  if (setjmp(session.refusal) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  session.progress.progress_monitor = limitScans;
  cinfo.progress = &session.progress;
  jpeg_mem_src(&cinfo, data, size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) refuse(common(cinfo));

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // Blue, green, red, opaque alpha: the block's little-endian ARGB.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  // libjpeg decodes at 1/2, 1/4 or 1/8 of the size for little more than
  // the work of the smaller picture: the smallest that is still as large as
  // the picture is drawn.
  const auto scaledTo = [&](unsigned denominator) {
    cinfo.scale_num = 1;
    cinfo.scale_denom = denominator;
    jpeg_calc_output_dimensions(&cinfo);
    return std::pair<std::int64_t, std::int64_t>(cinfo.output_width, cinfo.output_height);
  };
  const PixelLimits& limits = *target.limits;
  unsigned denominator = 1;
  if (limits.drawnPixels > 0) {
    while (denominator < 8) {
      const auto [w, h] = scaledTo(denominator * 2);
      if (w * h < limits.drawnPixels) break;
      denominator *= 2;
    }
  }
  const auto scaled = scaledTo(denominator);
  // The sides are checked before libjpeg allocates anything for the
  // picture itself (its coefficient buffers come in jpeg_start_decompress).
  if (!limits.admit(scaled.first, scaled.second)) {
    if (limits.refused != nullptr) *limits.refused = {cinfo.image_width, cinfo.image_height};
    refuse(common(cinfo));
  }
  jpeg_start_decompress(&cinfo);
  PixelBlock* block = target.make(cinfo.output_width, cinfo.output_height);
  if (block == nullptr) refuse(common(cinfo));
  JSAMPARRAY cmykRow =
      cmyk ? (*cinfo.mem->alloc_sarray)(common(cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1)
           : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    std::uint32_t* out = block->row(static_cast<std::int32_t>(cinfo.output_scanline));
    JSAMPROW row = cmyk ? cmykRow[0] : reinterpret_cast<JSAMPROW>(out);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) refuse(common(cinfo));
    if (cmyk) cmykToArgb(row, out, cinfo.output_width, cinfo.saw_Adobe_marker);
  }
  // What follows the last row (up to the end marker) is not needed.
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

std::optional<PixelBlock> decodeJpeg(std::span<const std::uint8_t> data,
                                     const PixelLimits& limits) {
  if (data.empty() || data.size() > ULONG_MAX) return std::nullopt;
  std::optional<PixelBlock> block;
  const BlockSlot target{&limits, &block};
  if (!decodeRows(data.data(), static_cast<unsigned long>(data.size()), target))
    return std::nullopt;
  return block;
}

}  // namespace host
