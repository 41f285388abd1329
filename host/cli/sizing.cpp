// SPDX-License-Identifier: MIT
#include "host/cli/sizing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host/cli/common.h"
#include "host/lib/css_color.h"
#include "host/limits.h"
#include "host/lib/outcome.h"

namespace host::cli {
namespace {

// The filter's layer assembly counts recorded units as 1/1200 inch, for
// both versions; the declared page is measured in the same units.
constexpr double kRecordedUnitsPerInch = 1200;

// "2", "0.5" or "150%"; nothing for anything else or out of (0, kMaxZoom].
std::optional<double> parseZoom(std::string text) {
  double divisor = 1;
  if (!text.empty() && text.back() == '%') {
    text.pop_back();
    divisor = 100;
  }
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return std::nullopt;
  }
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end) / divisor;
  if (errno != 0 || end != text.c_str() + text.size() || !(value > 0) || value > kMaxZoom) {
    return std::nullopt;
  }
  return value;
}

// Output pixels per recorded unit along one side. The layer is the drawn
// extent at the screen's resolution, cut to whole pixels, unless a bitmap
// gave it its own pixels; the exact factor is the resolution's, when that
// is the size the layer has.
double pixelsPerUnit(double layerSide, double frameSide, double dpi) {
  const double atScreen = dpi / kRecordedUnitsPerInch;
  if (dpi > 0 && std::fabs(frameSide * atScreen - layerSide) < 1) return atScreen;
  return layerSide / frameSide;
}

std::int32_t roundSide(double value) {
  return static_cast<std::int32_t>(std::clamp(std::lround(value), 1L, long{INT32_MAX}));
}

}  // namespace

std::vector<OptionSpec> sizingOptions() {
  return {
      {"width", 'W', true, "PX", "output width in pixels (height follows unless given)"},
      {"height", 'H', true, "PX", "output height in pixels (width follows unless given)"},
      {"stretch", 0, false, "", "with --width and --height: exactly that size, proportions lost"},
      {"zoom", 'z', true, "F", "scale the size by F (2, 0.5, 150%)"},
      {"page", 0, false, "", "the page the picture declares, not only the part it draws"},
      kBackgroundOption,
  };
}

bool parseSizeRequest(const Arguments& args, const std::string& command, SizeRequest& request) {
  for (const char* name : {"width", "height"}) {
    const auto text = args.value(name);
    if (!text) continue;
    const auto n = parseNumber(*text, 1, kMaxRequestedSide);
    if (!n) {
      usageError(command, std::string("--") + name + " needs a number of pixels from 1 to " +
                              std::to_string(kMaxRequestedSide) + ", not '" + *text + "'");
      return false;
    }
    (name[0] == 'w' ? request.width : request.height) = static_cast<std::int32_t>(*n);
  }
  request.stretch = args.has("stretch");
  request.page = args.has("page");
  if (request.stretch && (request.width == 0 || request.height == 0)) {
    usageError(command, "--stretch needs both --width and --height");
    return false;
  }
  if (const auto text = args.value("zoom")) {
    const auto zoom = parseZoom(*text);
    if (!zoom) {
      usageError(command, "--zoom needs a factor above 0 and at most " +
                              std::to_string(static_cast<long>(kMaxZoom)) +
                              " (2, 0.5 or 150%), not '" + *text + "'");
      return false;
    }
    if (request.width != 0 || request.height != 0) {
      usageError(command, "--zoom and --width/--height each set the size: give one of them");
      return false;
    }
    request.zoom = *zoom;
  }
  return true;
}

bool parseBackgroundOption(const Arguments& args, const std::string& command, RenderOptions& options) {
  const auto text = args.value("background");
  if (!text) return true;
  const auto color = parseCssColor(*text);
  if (!color) {
    usageError(command, "--background '" + *text + "' is not " + kCssColorForms);
    return false;
  }
  options.background = *color;
  return true;
}

void scaleToRequest(const SizeRequest& request, double& width, double& height) {
  width = std::max(width, 1.0);
  height = std::max(height, 1.0);
  if (request.width != 0 && request.height != 0) {
    if (request.stretch) {
      width = request.width;
      height = request.height;
      return;
    }
    // Fit inside the box, proportions kept.
    const double scale = std::min(request.width / width, request.height / height);
    width *= scale;
    height *= scale;
    return;
  }
  if (request.width != 0) {
    height *= request.width / width;
    width = request.width;
  } else if (request.height != 0) {
    width *= request.height / height;
    height = request.height;
  } else {
    width *= request.zoom;
    height *= request.zoom;
  }
}

void sizeOutput(FilterHost& host, const Source& source, const Layer& layer,
                const SizeRequest& request, RenderOptions& options) {
  double width = layer.width();
  double height = layer.height();
  // The drawn area, in the output's pixels before scaling.
  double placeX = 0, placeY = 0, placeWidth = width, placeHeight = height;
  GpRectF frame{};
  Unit unit{};
  const bool drawn = layer.nativePicture() != nullptr &&
                     GdipGetImageBounds(layer.nativePicture(), &frame, &unit) == Ok &&
                     frame.Width > 0 && frame.Height > 0 && width > 0 && height > 0;
  FileInfo info;
  const bool declared = (!drawn || request.page) && host.info(source, info).ok() &&
                        info.widthInches > 0 && info.heightInches > 0;
  if (!drawn) {
    // Nothing drawn records no extent: a blank picture of the declared size.
    width = declared && info.widthPixels > 0 ? info.widthPixels : 1;
    height = declared && info.heightPixels > 0 ? info.heightPixels : 1;
    placeWidth = placeHeight = 0;
  } else if (request.page && declared) {
    const double perUnitX = pixelsPerUnit(width, frame.Width, layer.xResolution());
    const double perUnitY = pixelsPerUnit(height, frame.Height, layer.yResolution());
    placeX = frame.X * perUnitX;
    placeY = frame.Y * perUnitY;
    placeWidth = frame.Width * perUnitX;
    placeHeight = frame.Height * perUnitY;
    width = info.widthInches * kRecordedUnitsPerInch * perUnitX;
    height = info.heightInches * kRecordedUnitsPerInch * perUnitY;
  }
  const double naturalWidth = std::max(width, 1.0);
  const double naturalHeight = std::max(height, 1.0);
  scaleToRequest(request, width, height);
  options.width = roundSide(width);
  options.height = roundSide(height);
  const double kx = options.width / naturalWidth;
  const double ky = options.height / naturalHeight;
  options.placement = {static_cast<REAL>(placeX * kx), static_cast<REAL>(placeY * ky),
                       static_cast<REAL>(placeWidth * kx), static_cast<REAL>(placeHeight * ky)};
}

}  // namespace host::cli
