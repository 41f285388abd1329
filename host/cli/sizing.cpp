// SPDX-License-Identifier: MIT
#include "host/cli/sizing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host/cli/common.h"
#include "host/lib/css_color.h"
#include "host/lib/outcome.h"
#include "host/limits.h"

namespace host::cli {
namespace {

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
  // --dpi is checked with the other options of the command (applyDpi).
  if (const auto text = args.value("dpi")) {
    if (const auto dpi = parseNumber(*text, 1, kMaxDpi)) request.dpi = static_cast<double>(*dpi);
  }
  return true;
}

bool parseBackgroundOption(const Arguments& args, const std::string& command,
                           RenderOptions& options) {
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

void sizeOutput(const Picture& picture, const SizeRequest& request, RenderOptions& options) {
  const OutputSize size = sizeFor(picture, request);
  options.width = size.width;
  options.height = size.height;
  options.placement = size.placement;
}

}  // namespace host::cli
