// SPDX-License-Identifier: MIT
// The command line of one subcommand as getopt_long reads one: long options
// ("--name value", "--name=value", or any unambiguous start of the name),
// one-letter aliases that bundle ("-rq", "-rj4", "-s256"), and operands
// anywhere, or after "--".
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace host::cli {

struct OptionSpec {
  // Written as {name, alias, takesValue, valueName, help} with the tail left
  // out where it does not matter.
  OptionSpec(std::string name_, char alias_ = 0, bool takesValue_ = false,
             std::string valueName_ = "", std::string help_ = "")
      : name(std::move(name_)),
        alias(alias_),
        takesValue(takesValue_),
        valueName(std::move(valueName_)),
        help(std::move(help_)) {}

  std::string name;  // without the dashes: "jobs"
  char alias = 0;    // 'j' for -j, or 0
  bool takesValue = false;
  std::string valueName;  // what --help calls the value: "N", "COLOUR"
  std::string help;       // one line for --help and the checks against the man page
};

class Arguments {
 public:
  // Parses args against options; false with error set on an unknown or
  // ambiguous option or a missing value. "--" ends the options; "-" alone
  // is an operand.
  bool parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& options,
             std::string& error);

  bool has(const std::string& name) const {
    return flags_.count(name) != 0 || values_.count(name) != 0;
  }
  std::optional<std::string> value(const std::string& name) const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> operands_;
};

// Of names, the one given was most likely meant as (a slip of a key or two),
// or "" when none is close or two are as close.
std::string nearestName(const std::string& given, const std::vector<std::string>& names);

// A whole decimal number in [low, high], or nothing.
std::optional<long> parseNumber(const std::string& text, long low, long high);

}  // namespace host::cli
