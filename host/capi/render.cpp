// SPDX-License-Identifier: MIT
// Rendering an open picture: its size for the options, pixels into the
// caller's raster or a new one, and SVG or PDF documents.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/capi/picture.h"
#include "host/limits.h"
#include "host/lib/render.h"
#include "platform/graphics/limits.h"
#include "platform/playback/playback.h"
#include "platform/playback/render_budget.h"

namespace host::capi {
namespace {

// C callers get the host's defaults as the header's macros.
static_assert(OWPG_DEFAULT_MAX_PIXELS == kDefaultMaxOutputPixels);
static_assert(OWPG_DEFAULT_MAX_WORK == kDefaultMaxWork);
static_assert(OWPG_THUMBNAIL_MAX_WORK == kThumbnailMaxWork);

// Sizes are made of doubles from the file: NaN and anything beyond a raster
// are refused before they become integers.
constexpr double kLargestSide = static_cast<double>(platform::graphics::kMaxPixels);

owpg_render_options optionsOrDefaults(const owpg_render_options* given) {
  owpg_render_options options;
  owpg_render_options_init(&options);
  if (given == nullptr) return options;
  std::memcpy(&options, given, std::min(given->struct_size, sizeof options));
  options.struct_size = sizeof options;
  return options;
}

// A side in whole pixels, at least 1; false when it is no usable size.
bool wholePixels(double value, std::int32_t& out) {
  if (!(value >= 0) || value > kLargestSide) return false;
  out = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(value)));
  return true;
}

owpg_status tooLarge() {
  return fail(OWPG_ERROR_TOO_LARGE, "the output would be more than " +
                                        std::to_string(platform::graphics::kMaxPixels) +
                                        " pixels");
}

// The host's limits for options: 0 is the default of each.
RenderLimits limitsOf(const owpg_render_options& options) {
  RenderLimits limits;
  if (options.max_pixels > 0) limits.maxPixels = options.max_pixels;
  if (options.max_work == UINT64_MAX) {
    limits.maxWork = 0;  // the host's "none"
  } else if (options.max_work > 0) {
    limits.maxWork = options.max_work;
  }
  if (options.timeout_seconds > 0) limits.timeoutSeconds = options.timeout_seconds;
  if (options.cancel != nullptr) {
    limits.cancelled = [cancel = options.cancel, user = options.cancel_user_data] {
      return cancel(user) != 0;
    };
  }
  return limits;
}

owpg_status statusOfStop(RenderStop stop) {
  switch (stop) {
    case RenderStop::Pixels:
    case RenderStop::Side:
      return OWPG_ERROR_TOO_LARGE;
    case RenderStop::Work:
    case RenderStop::Time:
      return OWPG_ERROR_LIMIT;
    case RenderStop::Cancelled:
      return OWPG_ERROR_CANCELLED;
    case RenderStop::None:
      break;
  }
  return OWPG_ERROR_FAILED;
}

// Checks a raster of width x height against the limits before drawing.
owpg_status checkRaster(const owpg_picture& picture, const RenderLimits& limits,
                        std::int32_t width, std::int32_t height) {
  std::string message;
  RenderStop stop = checkOutputSize(width, height, true, limits, message);
  if (stop == RenderStop::None) {
    stop = checkWork(platform::graphics::estimatePlaybackWork(picture.layer->nativePicture(),
                                                              width, height),
                     limits, message);
  }
  return stop == RenderStop::None ? OWPG_OK : fail(statusOfStop(stop), message);
}

owpg_status sizeAtDpi(const owpg_picture& picture, double dpi, std::int32_t& width,
                      std::int32_t& height) {
  if (!(dpi > 0) || !std::isfinite(dpi)) return fail(OWPG_ERROR_INVALID, "the resolution must be positive");
  if (!wholePixels(picture.info.width_inches * dpi, width) ||
      !wholePixels(picture.info.height_inches * dpi, height)) {
    return tooLarge();
  }
  return OWPG_OK;
}

owpg_status outputSize(const owpg_picture& picture, const owpg_render_options& options,
                       std::int32_t& width, std::int32_t& height) {
  if (options.width < 0 || options.height < 0 || options.dpi < 0 || std::isnan(options.dpi)) {
    return fail(OWPG_ERROR_INVALID, "a size or resolution is negative");
  }
  // The page's proportions, or the picture's own where the page has no size.
  double aspect = static_cast<double>(picture.info.width_pixels) / picture.info.height_pixels;
  if (picture.info.width_inches > 0 && picture.info.height_inches > 0) {
    aspect = picture.info.width_inches / picture.info.height_inches;
  }
  if (options.width > 0 && options.height > 0) {
    width = options.width;
    height = options.height;
  } else if (options.width > 0) {
    width = options.width;
    if (!wholePixels(width / aspect, height)) return tooLarge();
  } else if (options.height > 0) {
    height = options.height;
    if (!wholePixels(height * aspect, width)) return tooLarge();
  } else if (options.dpi > 0) {
    if (const owpg_status status = sizeAtDpi(picture, options.dpi, width, height);
        status != OWPG_OK) {
      return status;
    }
  } else {
    width = picture.info.width_pixels;
    height = picture.info.height_pixels;
  }
  std::string message;
  if (const RenderStop stop = checkOutputSize(width, height, false, limitsOf(options), message);
      stop != RenderStop::None) {
    return fail(statusOfStop(stop), message);
  }
  return OWPG_OK;
}

platform::graphics::Alpha alphaOf(const owpg_render_options& options) {
  return options.alpha == OWPG_ALPHA_STRAIGHT ? platform::graphics::Alpha::Straight
                                              : platform::graphics::Alpha::Premultiplied;
}

}  // namespace
}  // namespace host::capi

using host::capi::fail;

extern "C" {

void owpg_render_options_init(owpg_render_options* options) {
  if (options == nullptr) return;
  *options = owpg_render_options{};
  options->struct_size = sizeof *options;
}

owpg_status owpg_pixel_size(const owpg_picture* picture, double dpi, int32_t* width,
                            int32_t* height) {
  if (picture == nullptr || width == nullptr || height == nullptr) {
    return fail(OWPG_ERROR_INVALID, "no picture or no place for the size");
  }
  const owpg_status status = host::capi::sizeAtDpi(*picture, dpi, *width, *height);
  return status == OWPG_OK ? host::capi::succeed() : status;
}

owpg_status owpg_render_size(const owpg_picture* picture, const owpg_render_options* options,
                             int32_t* width, int32_t* height) {
  if (picture == nullptr || width == nullptr || height == nullptr) {
    return fail(OWPG_ERROR_INVALID, "no picture or no place for the size");
  }
  const owpg_status status = host::capi::outputSize(
      *picture, host::capi::optionsOrDefaults(options), *width, *height);
  return status == OWPG_OK ? host::capi::succeed() : status;
}

owpg_status owpg_render_into(const owpg_picture* picture, const owpg_render_options* options,
                             void* pixels, int32_t width, int32_t height, size_t stride) {
  if (picture == nullptr || pixels == nullptr) return fail(OWPG_ERROR_INVALID, "no picture or no pixels");
  if (width <= 0 || height <= 0 || stride % 4 != 0 || stride / 4 < static_cast<size_t>(width)) {
    return fail(OWPG_ERROR_INVALID, "the raster's size or row stride is unusable");
  }
  const owpg_render_options o = host::capi::optionsOrDefaults(options);
  const host::RenderLimits limits = host::capi::limitsOf(o);
  if (const owpg_status status = host::capi::checkRaster(*picture, limits, width, height);
      status != OWPG_OK) {
    return status;
  }
  host::RenderStop stop = host::RenderStop::None;
  if (!platform::graphics::renderInto(picture->layer->nativePicture(),
                                      static_cast<std::uint32_t*>(pixels), width, height, stride,
                                      o.background, host::capi::alphaOf(o), nullptr,
                                      host::playbackStop(limits, &stop))) {
    if (stop != host::RenderStop::None) {
      return fail(host::capi::statusOfStop(stop), host::describeStop(stop, limits));
    }
    return fail(OWPG_ERROR_FAILED, "the picture cannot be rendered at " + std::to_string(width) +
                                       " x " + std::to_string(height) + " pixels");
  }
  return host::capi::succeed();
}

owpg_status owpg_render_pixels(const owpg_picture* picture, const owpg_render_options* options,
                               uint32_t** pixels, int32_t* width, int32_t* height) {
  if (pixels != nullptr) *pixels = nullptr;
  if (picture == nullptr || pixels == nullptr || width == nullptr || height == nullptr) {
    return fail(OWPG_ERROR_INVALID, "no picture or no place for the pixels");
  }
  const owpg_render_options o = host::capi::optionsOrDefaults(options);
  int32_t w = 0, h = 0;
  if (const owpg_status status = host::capi::outputSize(*picture, o, w, h); status != OWPG_OK) {
    return status;
  }
  // Refused before the block is made.
  if (const owpg_status status = host::capi::checkRaster(*picture, host::capi::limitsOf(o), w, h);
      status != OWPG_OK) {
    return status;
  }
  auto* block = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(w) * h * 4));
  if (block == nullptr) return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  const owpg_status status = owpg_render_into(picture, &o, block, w, h, static_cast<size_t>(w) * 4);
  if (status != OWPG_OK) {
    std::free(block);
    return status;
  }
  *pixels = block;
  *width = w;
  *height = h;
  return OWPG_OK;
}

owpg_status owpg_render_document(const owpg_picture* picture, owpg_document_format format,
                                 const owpg_render_options* options, unsigned char** data,
                                 size_t* size) {
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  if (picture == nullptr || data == nullptr || size == nullptr) {
    return fail(OWPG_ERROR_INVALID, "no picture or no place for the document");
  }
  if (format != OWPG_FORMAT_SVG && format != OWPG_FORMAT_PDF) {
    return fail(OWPG_ERROR_INVALID, "no such document format");
  }
  const owpg_render_options o = host::capi::optionsOrDefaults(options);
  host::RenderOptions render;
  if (const owpg_status status = host::capi::outputSize(*picture, o, render.width, render.height);
      status != OWPG_OK) {
    return status;
  }
  render.background = o.background;
  render.limits = host::capi::limitsOf(o);
  host::RenderStop stop = host::RenderStop::None;
  render.stoppedBy = &stop;
  char* bytes = nullptr;
  size_t length = 0;
  std::FILE* out = ::open_memstream(&bytes, &length);
  if (out == nullptr) return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  std::string error;
  bool ok = false;
  try {
    ok = host::writeLayer(*picture->layer,
                          format == OWPG_FORMAT_SVG ? host::OutputFormat::Svg : host::OutputFormat::Pdf,
                          out, render, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::free(bytes);
    if (stop != host::RenderStop::None) return fail(host::capi::statusOfStop(stop), error);
    return fail(error == "out of memory" ? OWPG_ERROR_NO_MEMORY : OWPG_ERROR_FAILED,
                error.empty() ? "the document cannot be written" : error);
  }
  *data = reinterpret_cast<unsigned char*>(bytes);
  *size = length;
  return host::capi::succeed();
}

}  // extern "C"
