// SPDX-License-Identifier: MIT
#include "platform/document/decimal.h"

#include <charconv>
#include <cmath>

namespace platform::graphics::document {

void appendNumber(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  // Room for the largest double written out in full.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  char* p = end;
  if (decimals > 0) {
    while (p > buf && p[-1] == '0') --p;
    if (p > buf && p[-1] == '.') --p;
  }
  if (p - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, p);
}

}  // namespace platform::graphics::document
