// SPDX-License-Identifier: MIT
// Rendering an open picture: its size for the options, pixels into the
// caller's raster or a new one, and SVG or PDF documents, all through the
// host library's one sizing rule and one render gate.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "host/capi/picture.h"
#include "host/lib/render.h"
#include "host/lib/sizing.h"
#include "host/limits.h"
#include "platform/graphics/limits.h"

namespace host::capi {
namespace {

// C callers get the host's defaults as the header's macros.
static_assert(OWPG_DEFAULT_MAX_PIXELS == kDefaultMaxOutputPixels);
static_assert(OWPG_DEFAULT_MAX_WORK == kDefaultMaxWork);
static_assert(OWPG_THUMBNAIL_MAX_WORK == kThumbnailMaxWork);

owpg_render_options optionsOf(const owpg_render_options* given) { return optionsOrDefaults(given); }

// A limit from the environment (OWPG_MAX_WORK, OWPG_TIMEOUT_SECONDS): a
// number at least 0, or nothing when the variable is unset or unusable.
std::optional<double> environmentLimit(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (*end != '\0' || !(value >= 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The host's limits for options: 0 is the default of each; the environment
// raises the work and time limits of every render.
RenderLimits limitsOf(const owpg_render_options& options) {
  RenderLimits limits;
  if (options.max_pixels > 0) limits.maxPixels = options.max_pixels;
  if (options.max_work == UINT64_MAX) {
    limits.maxWork = 0;  // the host's "none"
  } else if (options.max_work > 0) {
    limits.maxWork = options.max_work;
  }
  if (const auto work = environmentLimit("OWPG_MAX_WORK"); work && limits.maxWork != 0) {
    if (*work == 0 || *work >= static_cast<double>(UINT64_MAX)) {
      limits.maxWork = 0;
    } else {
      limits.maxWork = std::max(limits.maxWork, static_cast<std::uint64_t>(*work));
    }
  }
  if (options.timeout_seconds > 0) limits.timeoutSeconds = options.timeout_seconds;
  if (const auto seconds = environmentLimit("OWPG_TIMEOUT_SECONDS");
      seconds && limits.timeoutSeconds > 0) {
    limits.timeoutSeconds = *seconds == 0 ? 0 : std::max(limits.timeoutSeconds, *seconds);
  }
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
    case RenderStop::Side: return OWPG_ERROR_TOO_LARGE;
    case RenderStop::Work:
    case RenderStop::Time: return OWPG_ERROR_LIMIT;
    case RenderStop::Cancelled: return OWPG_ERROR_CANCELLED;
    case RenderStop::None: break;
  }
  return OWPG_ERROR_FAILED;
}

// The request options make, with width x height in place of their size
// fields when given.
owpg_status requestOf(const owpg_render_options& options, SizeRequest& request) {
  if (options.width < 0 || options.height < 0 || !(options.dpi >= 0) || !(options.zoom >= 0) ||
      !std::isfinite(options.zoom)) {
    return fail(OWPG_ERROR_INVALID, "a size, zoom or resolution is negative");
  }
  request.width = options.width;
  request.height = options.height;
  request.stretch = options.fit != OWPG_FIT_INSIDE;
  request.zoom = options.zoom > 0 ? options.zoom : 1;
  request.dpi = std::isfinite(options.dpi) ? options.dpi : 0;
  request.page = options.page != 0;
  if (std::isinf(options.dpi)) request.dpi = 1e300;  // beyond every limit
  return OWPG_OK;
}

// The output size and placement for options, through the gate's size check.
owpg_status outputSize(const owpg_picture& picture, const owpg_render_options& options,
                       OutputSize& size) {
  SizeRequest request;
  if (const owpg_status status = requestOf(options, request); status != OWPG_OK) return status;
  size = sizeFor(picture.picture, request);
  std::string message;
  if (const RenderStop stop = checkRender(*picture.picture.layer, false, size.width, size.height,
                                          limitsOf(options), message);
      stop != RenderStop::None) {
    return fail(statusOfStop(stop), message);
  }
  return OWPG_OK;
}

RenderOptions renderOptionsOf(const owpg_render_options& options, const OutputSize& size,
                              RenderStop* stop) {
  RenderOptions render;
  render.width = size.width;
  render.height = size.height;
  render.placement = size.placement;
  render.background = options.background;
  render.limits = limitsOf(options);
  render.stoppedBy = stop;
  return render;
}

owpg_status failedRender(RenderStop stop, const std::string& error, const char* otherwise) {
  if (stop != RenderStop::None) return fail(statusOfStop(stop), error);
  return fail(OWPG_ERROR_FAILED, error.empty() ? otherwise : error);
}

}  // namespace
}  // namespace host::capi

using host::capi::fail;

extern "C" {

void owpg_render_options_init_sized(owpg_render_options* options, size_t size) {
  host::capi::initOptions(options, size);
}

uint64_t owpg_thumbnail_max_work(int32_t width, int32_t height) {
  return host::thumbnailMaxWork(width, height);
}

// Programs built before the struct grew call this one.
void(owpg_render_options_init)(owpg_render_options* options) {
  host::capi::initOptions(options, offsetof(owpg_render_options, page));
}

owpg_status owpg_pixel_size(const owpg_picture* picture, double dpi, int32_t* width,
                            int32_t* height) {
  if (picture == nullptr || width == nullptr || height == nullptr) {
    return fail(OWPG_ERROR_INVALID, "no picture or no place for the size");
  }
  if (!(dpi > 0) || !std::isfinite(dpi)) {
    return fail(OWPG_ERROR_INVALID, "the resolution must be positive");
  }
  host::SizeRequest request;
  request.page = true;
  request.dpi = dpi;
  const host::OutputSize size = host::sizeFor(picture->picture, request);
  if (size.width > platform::graphics::kMaxPixels || size.height > platform::graphics::kMaxPixels) {
    return fail(OWPG_ERROR_TOO_LARGE, "the page would be more than " +
                                          std::to_string(platform::graphics::kMaxPixels) +
                                          " pixels a side");
  }
  *width = size.width;
  *height = size.height;
  return host::capi::succeed();
}

owpg_status owpg_render_size(const owpg_picture* picture, const owpg_render_options* options,
                             int32_t* width, int32_t* height) {
  if (picture == nullptr || width == nullptr || height == nullptr) {
    return fail(OWPG_ERROR_INVALID, "no picture or no place for the size");
  }
  return host::capi::guarded([&] {
    host::OutputSize size;
    const owpg_status status =
        host::capi::outputSize(*picture, host::capi::optionsOf(options), size);
    if (status != OWPG_OK) return status;
    *width = size.width;
    *height = size.height;
    return host::capi::succeed();
  });
}

owpg_status owpg_render_into(const owpg_picture* picture, const owpg_render_options* options,
                             void* pixels, int32_t width, int32_t height, size_t stride) {
  if (picture == nullptr || pixels == nullptr)
    return fail(OWPG_ERROR_INVALID, "no picture or no pixels");
  if (width <= 0 || height <= 0 || stride % 4 != 0 || stride / 4 < static_cast<size_t>(width)) {
    return fail(OWPG_ERROR_INVALID, "the raster's size or row stride is unusable");
  }
  return host::capi::guarded([&] {
    owpg_render_options o = host::capi::optionsOf(options);
    // The caller's raster is the size: the picture fills it as asked.
    o.width = width;
    o.height = height;
    o.fit = OWPG_FIT_STRETCH;
    host::SizeRequest request;
    if (const owpg_status status = host::capi::requestOf(o, request); status != OWPG_OK) {
      return status;
    }
    const host::OutputSize size = host::sizeFor(picture->picture, request);
    host::RenderStop stop = host::RenderStop::None;
    std::string error;
    if (!host::renderPixels(
            *picture->picture.layer, static_cast<std::uint32_t*>(pixels), width, height, stride,
            o.alpha == OWPG_ALPHA_STRAIGHT ? platform::graphics::Alpha::Straight
                                           : platform::graphics::Alpha::Premultiplied,
            host::capi::renderOptionsOf(o, size, &stop), error)) {
      return host::capi::failedRender(stop, error, "the picture cannot be rendered");
    }
    return host::capi::succeed();
  });
}

owpg_status owpg_render_pixels(const owpg_picture* picture, const owpg_render_options* options,
                               uint32_t** pixels, int32_t* width, int32_t* height) {
  if (pixels != nullptr) *pixels = nullptr;
  if (picture == nullptr || pixels == nullptr || width == nullptr || height == nullptr) {
    return fail(OWPG_ERROR_INVALID, "no picture or no place for the pixels");
  }
  return host::capi::guarded([&] {
    const owpg_render_options o = host::capi::optionsOf(options);
    host::OutputSize size;
    if (const owpg_status status = host::capi::outputSize(*picture, o, size); status != OWPG_OK) {
      return status;
    }
    // Refused before the block is made.
    std::string error;
    if (const host::RenderStop stop = host::checkRender(
            *picture->picture.layer, true, size.width, size.height, host::capi::limitsOf(o), error);
        stop != host::RenderStop::None) {
      return fail(host::capi::statusOfStop(stop), error);
    }
    auto* block = static_cast<uint32_t*>(
        std::malloc(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4));
    if (block == nullptr) return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
    const owpg_status status = owpg_render_into(picture, &o, block, size.width, size.height,
                                                static_cast<size_t>(size.width) * 4);
    if (status != OWPG_OK) {
      std::free(block);
      return status;
    }
    *pixels = block;
    *width = size.width;
    *height = size.height;
    return OWPG_OK;
  });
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
  const owpg_render_options o = host::capi::optionsOf(options);
  host::OutputSize outputSize;
  if (const owpg_status status = host::capi::outputSize(*picture, o, outputSize);
      status != OWPG_OK) {
    return status;
  }
  host::RenderStop stop = host::RenderStop::None;
  char* bytes = nullptr;
  size_t length = 0;
  std::FILE* out = ::open_memstream(&bytes, &length);
  if (out == nullptr) return fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  std::string error;
  owpg_status status = OWPG_OK;
  try {
    if (!host::writeLayer(
            *picture->picture.layer,
            format == OWPG_FORMAT_SVG ? host::OutputFormat::Svg : host::OutputFormat::Pdf, out,
            host::capi::renderOptionsOf(o, outputSize, &stop), error)) {
      status = host::capi::failedRender(stop, error, "the document cannot be written");
    }
  } catch (const std::bad_alloc&) {
    status = fail(OWPG_ERROR_NO_MEMORY, "out of memory");
  }
  if (std::fclose(out) != 0 && status == OWPG_OK) {
    status = fail(OWPG_ERROR_NO_MEMORY, "out of memory for the document");
  }
  if (status != OWPG_OK) {
    std::free(bytes);
    return status;
  }
  *data = reinterpret_cast<unsigned char*>(bytes);
  *size = length;
  return host::capi::succeed();
}

}  // extern "C"
