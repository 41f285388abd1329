// SPDX-License-Identifier: MIT
// Colours written the way CSS writes them, for --background: a name
// ("teal", "transparent"), #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba()
// and hsl()/hsla() in the comma and the space-separated notations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// Straight ARGB (0xAARRGGBB), or nothing for text CSS does not read as a colour.
std::optional<std::uint32_t> parseCssColor(const std::string& text);

// What parseCssColor accepts, for error messages.
inline constexpr const char* kCssColorForms =
    "a CSS colour: a name such as white or teal, transparent, #rgb, #rrggbb, #rrggbbaa, "
    "rgb(R, G, B), rgba(R, G, B, A) or hsl(H, S%, L%)";

}  // namespace host
