// The command line of one subcommand: options (long, "--name value" or
// "--name=value", with one-letter aliases) and the operands after them.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host::cli {

struct OptionSpec {
  std::string name;    // without the dashes: "jobs"
  char alias = 0;      // 'j' for -j, or 0
  bool takesValue = false;
};

class Arguments {
 public:
  // Parses args against options; false with error set on an unknown option
  // or a missing value. "--" ends the options; "-" alone is an operand.
  bool parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& options,
             std::string& error);

  bool has(const std::string& name) const { return flags_.count(name) != 0 || values_.count(name) != 0; }
  std::optional<std::string> value(const std::string& name) const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> operands_;
};

// A whole decimal number in [low, high], or nothing.
std::optional<long> parseNumber(const std::string& text, long low, long high);

}  // namespace host::cli
