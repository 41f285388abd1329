// SPDX-License-Identifier: MIT
#include "host/cli/arguments.h"

#include <cerrno>
#include <cstdlib>

namespace host::cli {

bool Arguments::parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& options,
                      std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    std::optional<std::string> inlineValue;
    std::string shown = arg;
    if (arg[1] == '-') {
      std::string name = arg.substr(2);
      if (const auto eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
        shown = "--" + name;
      }
      for (const auto& o : options) {
        if (o.name == name) spec = &o;
      }
    } else if (arg.size() >= 2) {
      for (const auto& o : options) {
        if (o.alias != 0 && o.alias == arg[1]) spec = &o;
      }
      shown = arg.substr(0, 2);
      // "-s256" carries its value.
      if (spec != nullptr && arg.size() > 2) inlineValue = arg.substr(2);
    }
    if (spec == nullptr) {
      error = "unknown option " + shown;
      return false;
    }
    if (!spec->takesValue) {
      if (inlineValue) {
        error = "option " + shown + " takes no value";
        return false;
      }
      flags_.insert(spec->name);
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option " + shown + " needs a value";
        return false;
      }
      inlineValue = args[++i];
    }
    values_[spec->name] = *inlineValue;
  }
  return true;
}

std::optional<std::string> Arguments::value(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<long> parseNumber(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace host::cli
