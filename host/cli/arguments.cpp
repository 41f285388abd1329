// SPDX-License-Identifier: MIT
#include "host/cli/arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace host::cli {

namespace {

// The option a long name stands for: itself, or the one option it is the
// start of, as getopt_long takes them. Null with error set otherwise.
const OptionSpec* findLong(const std::string& name, const std::vector<OptionSpec>& options,
                           std::string& error) {
  std::vector<const OptionSpec*> starts;
  for (const auto& o : options) {
    if (o.name == name) return &o;
    if (!name.empty() && o.name.rfind(name, 0) == 0) starts.push_back(&o);
  }
  if (starts.size() == 1) return starts.front();
  if (starts.empty()) {
    std::vector<std::string> names;
    for (const auto& o : options) names.push_back(o.name);
    const std::string near = nearestName(name, names);
    error = "unknown option --" + name + (near.empty() ? "" : " (did you mean --" + near + "?)");
  } else {
    error = "option --" + name + " is ambiguous:";
    for (const auto* o : starts) error += " --" + o->name;
  }
  return nullptr;
}

}  // namespace

bool Arguments::parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& options,
                      std::string& error) {
  bool optionsEnded = false;
  const auto store = [this](const OptionSpec& spec, std::string value) {
    if (spec.takesValue)
      values_[spec.name] = std::move(value);
    else
      flags_.insert(spec.name);
  };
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
    if (arg[1] == '-') {
      std::string name = arg.substr(2);
      std::optional<std::string> inlineValue;
      if (const auto eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
      const OptionSpec* spec = findLong(name, options, error);
      if (spec == nullptr) return false;
      const std::string shown = "--" + spec->name;
      if (!spec->takesValue && inlineValue) {
        error = "option " + shown + " takes no value";
        return false;
      }
      if (spec->takesValue && !inlineValue) {
        if (i + 1 >= args.size()) {
          error = "option " + shown + " needs a value";
          return false;
        }
        inlineValue = args[++i];
      }
      store(*spec, inlineValue.value_or(""));
      continue;
    }
    // Short options bundle ("-rq"); one that takes a value takes the rest
    // of the word ("-s256", "-rj4") or else the next word.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const OptionSpec* spec = nullptr;
      for (const auto& o : options) {
        if (o.alias != 0 && o.alias == arg[k]) spec = &o;
      }
      const std::string shown = std::string("-") + arg[k];
      if (spec == nullptr) {
        error = "unknown option " + shown;
        return false;
      }
      if (!spec->takesValue) {
        store(*spec, "");
        continue;
      }
      if (k + 1 < arg.size()) {
        store(*spec, arg.substr(k + 1));
      } else if (i + 1 < args.size()) {
        store(*spec, args[++i]);
      } else {
        error = "option " + shown + " needs a value";
        return false;
      }
      break;
    }
  }
  return true;
}

std::optional<std::string> Arguments::value(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string nearestName(const std::string& given, const std::vector<std::string>& names) {
  // The one name that starts with what was given, else the closest by
  // edits, when it is close enough to be what was meant.
  std::vector<std::string> starts;
  for (const auto& name : names) {
    if (!given.empty() && name.rfind(given, 0) == 0) starts.push_back(name);
  }
  if (starts.size() == 1) return starts.front();
  std::string best;
  int bestCost = static_cast<int>(std::max<std::size_t>(2, given.size() / 3)) + 1;
  bool tie = false;
  for (const auto& name : names) {
    std::vector<int> row(name.size() + 1);
    for (std::size_t j = 0; j <= name.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= given.size(); ++i) {
      int diagonal = row[0];
      row[0] = static_cast<int>(i);
      for (std::size_t j = 1; j <= name.size(); ++j) {
        const int above = row[j];
        row[j] = std::min(
            {row[j] + 1, row[j - 1] + 1, diagonal + (given[i - 1] == name[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    const int cost = row[name.size()];
    if (cost < bestCost) {
      best = name;
      bestCost = cost;
      tie = false;
    } else if (cost == bestCost && !best.empty()) {
      tie = true;
    }
  }
  return tie ? "" : best;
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
