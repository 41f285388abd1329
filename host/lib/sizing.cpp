// SPDX-License-Identifier: MIT
#include "host/lib/sizing.h"

#include <algorithm>
#include <cmath>

#include "platform/system/windows.h"

namespace host {
namespace {

std::int32_t roundSide(double value) {
  if (!(value < static_cast<double>(INT32_MAX))) return INT32_MAX;
  if (!(value >= 1)) return 1;
  return static_cast<std::int32_t>(std::lround(value));
}

double resolutionOr(double resolution) {
  return resolution > 0 ? resolution : platform::system::kDefaultScreenDpi;
}

// Scales a natural width x height as request says.
void scaleToRequest(const SizeRequest& request, double& width, double& height) {
  if (request.width != 0 && request.height != 0) {
    if (request.stretch) {
      width = request.width;
      height = request.height;
      return;
    }
    // Inside the box, proportions kept.
    const double scale = std::min(request.width / width, request.height / height);
    width *= scale;
    height *= scale;
  } else if (request.width != 0) {
    height *= request.width / width;
    width = request.width;
  } else if (request.height != 0) {
    width *= request.height / height;
    height = request.height;
  } else if (request.zoom > 0) {
    width *= request.zoom;
    height *= request.zoom;
  }
}

}  // namespace

OutputSize sizeFor(const Picture& picture, const SizeRequest& request) {
  const Layer& layer = *picture.layer;
  const FileInfo& info = picture.info;
  // The filter sized the layer for the screen it was opened on; another
  // resolution scales it.
  const double openedX = resolutionOr(layer.xResolution());
  const double openedY = resolutionOr(layer.yResolution());
  const double dpiX = request.dpi > 0 ? request.dpi : openedX;
  const double dpiY = request.dpi > 0 ? request.dpi : openedY;
  const double kx = dpiX / openedX;
  const double ky = dpiY / openedY;

  GpRectF frame{};
  Unit unit{};
  const bool drawn = layer.nativePicture() != nullptr &&
                     GdipGetImageBounds(layer.nativePicture(), &frame, &unit) == Ok &&
                     frame.Width > 0 && frame.Height > 0 && layer.width() > 0 && layer.height() > 0;
  const bool declared = info.widthInches > 0 && info.heightInches > 0;
  double width = 1, height = 1;
  // The drawn area in natural pixels; empty: all of them.
  double placeX = 0, placeY = 0, placeWidth = 0, placeHeight = 0;
  if (!drawn) {
    // Nothing drawn records no extent: a blank picture of the page, in the
    // filter's own pixels at the resolution it was opened at.
    if (declared && kx == 1 && ky == 1 && info.widthPixels > 0 && info.heightPixels > 0) {
      width = info.widthPixels;
      height = info.heightPixels;
    } else if (declared) {
      width = info.widthInches * dpiX;
      height = info.heightInches * dpiY;
    }
  } else if (request.page && declared) {
    // The layer's own pixels per recorded unit put the drawn area on the page.
    const double perUnitX = layer.width() / static_cast<double>(frame.Width) * kx;
    const double perUnitY = layer.height() / static_cast<double>(frame.Height) * ky;
    placeX = frame.X * perUnitX;
    placeY = frame.Y * perUnitY;
    placeWidth = frame.Width * perUnitX;
    placeHeight = frame.Height * perUnitY;
    width = info.widthInches * dpiX;
    height = info.heightInches * dpiY;
  } else {
    width = layer.width() * kx;
    height = layer.height() * ky;
  }
  width = std::max(width, 1.0);
  height = std::max(height, 1.0);
  const double naturalWidth = width;
  const double naturalHeight = height;
  scaleToRequest(request, width, height);

  OutputSize out;
  out.width = roundSide(width);
  out.height = roundSide(height);
  if (placeWidth > 0 && placeHeight > 0) {
    const double sx = out.width / naturalWidth;
    const double sy = out.height / naturalHeight;
    out.placement = {static_cast<REAL>(placeX * sx), static_cast<REAL>(placeY * sy),
                     static_cast<REAL>(placeWidth * sx), static_cast<REAL>(placeHeight * sy)};
  }
  return out;
}

}  // namespace host
