// SPDX-License-Identifier: MIT
// Case folding of ASCII text (extensions, option values, colour names),
// the same whatever the process's locale.
#pragma once

#include <string>

namespace host {

inline std::string asciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace host
