// SPDX-License-Identifier: MIT
// The size a picture is written at: what it draws (the default) or the page
// it declares (--page), at --dpi, then scaled by --zoom or fitted to
// --width / --height (proportions kept unless --stretch).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cli/arguments.h"
#include "host/lib/filter_host.h"
#include "host/lib/layer.h"
#include "host/lib/render.h"

namespace host::cli {

inline const OptionSpec kBackgroundOption{"background", 'b', true, "COLOUR",
                                          "any CSS colour (default transparent)"};

// --width, --height, --stretch, --zoom, --page and --background.
std::vector<OptionSpec> sizingOptions();

struct SizeRequest {
  std::int32_t width = 0;  // 0: not asked for
  std::int32_t height = 0;
  bool stretch = false;
  double zoom = 1;
  bool page = false;
};

// Reads the sizing options; false after a usage message.
bool parseSizeRequest(const Arguments& args, const std::string& command, SizeRequest& request);

// Reads --background into options; false after a usage message.
bool parseBackgroundOption(const Arguments& args, const std::string& command, RenderOptions& options);

// The output size for a picture of natural size width x height (each at
// least 1 pixel).
void scaleToRequest(const SizeRequest& request, double& width, double& height);

// Sets options.width, height and placement for layer, loaded from source:
// the drawn area, or the declared page, scaled as request says.
void sizeOutput(FilterHost& host, const Source& source, const Layer& layer,
                const SizeRequest& request, RenderOptions& options);

}  // namespace host::cli
