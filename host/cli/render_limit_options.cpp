// SPDX-License-Identifier: MIT
#include "host/cli/render_limit_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "host/cli/common.h"
#include "host/cli/progress_bar.h"
#include "host/limits.h"

namespace host::cli {
namespace {

std::optional<std::uint64_t> parseCount(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

const std::vector<OptionSpec> kRenderLimitOptions = {
    {"max-pixels", 0, true, "N",
     "refuse an output of more than N pixels (default " + std::to_string(kDefaultMaxOutputPixels) +
         ")"},
    {"max-work", 0, true, "N", "refuse a PNG estimated to take more drawing work (0: no limit)"},
    {"timeout", 0, true, "SECONDS", "stop a drawing that takes longer, writing nothing"}};

bool applyRenderLimits(const Arguments& args, const std::string& command, RenderLimits& limits) {
  if (const auto text = args.value("max-pixels")) {
    const auto n = parseCount(*text);
    if (!n || *n == 0 || *n > std::uint64_t(platform::graphics::kMaxPixels)) {
      usageError(command, "--max-pixels needs a number from 1 to " +
                              std::to_string(platform::graphics::kMaxPixels));
      return false;
    }
    limits.maxPixels = static_cast<std::int64_t>(*n);
  }
  if (const auto text = args.value("max-work")) {
    const auto n = parseCount(*text);
    if (!n) {
      usageError(command, "--max-work needs a whole number (0: no limit)");
      return false;
    }
    limits.maxWork = *n;
  }
  if (const auto text = args.value("timeout")) {
    char* end = nullptr;
    const double seconds = std::strtod(text->c_str(), &end);
    if (text->empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > kLongestTimeoutSeconds) {
      usageError(command, "--timeout needs a number of seconds above 0, at most " +
                              std::to_string(static_cast<long>(kLongestTimeoutSeconds)));
      return false;
    }
    limits.timeoutSeconds = seconds;
  }
  limits.cancelled = interrupted;
  return true;
}

std::string limitHint(RenderStop stop) {
  switch (stop) {
    case RenderStop::Pixels: return " (--max-pixels N raises the limit)";
    case RenderStop::Side: return " (a smaller --dpi draws it smaller)";
    case RenderStop::Work: return " (--max-work N raises the limit, 0 lifts it)";
    case RenderStop::Time: return " (--timeout SECONDS raises the limit)";
    default: return "";
  }
}

}  // namespace host::cli
