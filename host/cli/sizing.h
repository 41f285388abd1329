// SPDX-License-Identifier: MIT
// pixwright's sizing options: what a picture is written at, by the one rule
// of host/lib/sizing.h: what it draws (the default) or the page it declares
// (--page), at --dpi, then scaled by --zoom or fitted to --width / --height
// (proportions kept unless --stretch).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cli/arguments.h"
#include "host/lib/filter_host.h"
#include "host/lib/layer.h"
#include "host/lib/render.h"
#include "host/lib/sizing.h"

namespace host::cli {

inline const OptionSpec kBackgroundOption{"background", 'b', true, "COLOUR",
                                          "any CSS colour (default transparent)"};

// --width, --height, --stretch, --zoom, --page and --background.
std::vector<OptionSpec> sizingOptions();

// The request the options make (host/lib/sizing.h holds the one rule).
using SizeRequest = host::SizeRequest;

// Reads the sizing options, and --dpi when the command takes it; false
// after a usage message.
bool parseSizeRequest(const Arguments& args, const std::string& command, SizeRequest& request);

// Reads --background into options; false after a usage message.
bool parseBackgroundOption(const Arguments& args, const std::string& command,
                           RenderOptions& options);

// Sets options.width, height and placement for picture as request says.
void sizeOutput(const Picture& picture, const SizeRequest& request, RenderOptions& options);

}  // namespace host::cli
