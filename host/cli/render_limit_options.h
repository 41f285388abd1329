// SPDX-License-Identifier: MIT
// The options that set a render's limits (convert and thumbnail):
// --max-pixels, --max-work and --timeout, with Ctrl-C as a cancellation.
#pragma once

#include <string>
#include <vector>

#include "host/cli/arguments.h"
#include "host/lib/render_limits.h"

namespace host::cli {

extern const std::vector<OptionSpec> kRenderLimitOptions;

// Reads the options into limits (keeping its values for options not given)
// and lets Ctrl-C cancel the render; false after a usage message.
bool applyRenderLimits(const Arguments& args, const std::string& command, RenderLimits& limits);

// How to raise the limit a render stopped at, to follow its message
// ("; --max-pixels N raises it"); empty for other failures.
std::string limitHint(RenderStop stop);

}  // namespace host::cli
