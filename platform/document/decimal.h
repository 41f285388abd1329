// SPDX-License-Identifier: MIT
// Numbers as the document writers write them: fixed decimals, never an
// exponent, never printf (whose locale and speed both cost).
#pragma once

#include <string>

namespace platform::graphics::document {

// value to at most decimals places, trailing zeros dropped, "-0" as "0";
// a value that is not finite as 0.
void appendNumber(std::string& out, double value, int decimals);

}  // namespace platform::graphics::document
