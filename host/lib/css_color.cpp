// SPDX-License-Identifier: MIT
#include "host/lib/css_color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/lib/ascii.h"

namespace host {
namespace {

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};

// The CSS named colours, sorted by name for the binary search.
// clang-format off
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4}, {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4},
    {"black", 0x000000}, {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A}, {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C}, {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B}, {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B}, {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"grey", 0x808080}, {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00},
    {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6},
    {"olive", 0x808000}, {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
    {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D}, {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090},
    {"slategrey", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};
// clang-format on

std::string trimmedLower(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return asciiLower(text.substr(begin, end - begin));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::uint32_t> parseHex(std::string_view digits) {
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  std::array<int, 4> channel{0, 0, 0, 255};  // r, g, b, a
  const bool shortForm = n <= 4;
  const std::size_t width = shortForm ? 1 : 2;
  for (std::size_t i = 0; i < n / width; ++i) {
    int value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const int d = hexDigit(digits[i * width + k]);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    channel[i] = shortForm ? value * 17 : value;
  }
  return std::uint32_t(channel[3]) << 24 | std::uint32_t(channel[0]) << 16 |
         std::uint32_t(channel[1]) << 8 | std::uint32_t(channel[2]);
}

// One argument of rgb() or hsl(): a number, with "%" when percent is set.
struct Component {
  double value = 0;
  bool percent = false;
};

std::vector<std::string> splitOn(std::string_view text, bool (*isSeparator)(char)) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (isSeparator(c))
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// "a, b, c[, d]" or "a b c[ / d]": three or four components.
bool splitComponents(std::string_view body, std::vector<Component>& out) {
  std::vector<std::string> tokens;
  if (body.find(',') != std::string_view::npos) {
    for (auto& part : splitOn(body, [](char c) { return c == ','; })) {
      const auto words = splitOn(part, isBlank);
      std::string word;
      for (const auto& w : words) {
        if (w.empty()) continue;
        if (!word.empty()) return false;  // "1 2" between two commas
        word = w;
      }
      tokens.push_back(word);
    }
  } else {
    const auto halves = splitOn(body, [](char c) { return c == '/'; });
    if (halves.size() > 2) return false;
    for (std::size_t h = 0; h < halves.size(); ++h) {
      std::size_t count = 0;
      for (auto& word : splitOn(halves[h], isBlank)) {
        if (word.empty()) continue;
        tokens.push_back(word);
        ++count;
      }
      if (count != (h == 0 ? 3u : 1u)) return false;
    }
  }
  if (tokens.size() != 3 && tokens.size() != 4) return false;
  for (std::string number : tokens) {
    Component component;
    if (!number.empty() && number.back() == '%') {
      component.percent = true;
      number.pop_back();
    }
    if (number.empty()) return false;
    char* end = nullptr;
    component.value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(component.value)) return false;
    out.push_back(component);
  }
  return true;
}

int clampByte(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0))); }

int alphaByte(const std::vector<Component>& c) {
  if (c.size() < 4) return 255;
  return clampByte((c[3].percent ? c[3].value / 100 : c[3].value) * 255);
}

std::optional<std::uint32_t> parseRgb(const std::vector<Component>& c) {
  int rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] = clampByte(c[i].percent ? c[i].value * 255 / 100 : c[i].value);
  return std::uint32_t(alphaByte(c)) << 24 | std::uint32_t(rgb[0]) << 16 |
         std::uint32_t(rgb[1]) << 8 | std::uint32_t(rgb[2]);
}

std::optional<std::uint32_t> parseHsl(const std::vector<Component>& c) {
  if (c[0].percent || !c[1].percent || !c[2].percent) return std::nullopt;
  const double h = std::fmod(std::fmod(c[0].value, 360) + 360, 360) / 360;
  const double s = std::clamp(c[1].value / 100, 0.0, 1.0);
  const double l = std::clamp(c[2].value / 100, 0.0, 1.0);
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  auto hue = [&](double t) {
    t = t < 0 ? t + 1 : (t > 1 ? t - 1 : t);
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  return std::uint32_t(alphaByte(c)) << 24 |
         std::uint32_t(clampByte(hue(h + 1.0 / 3) * 255)) << 16 |
         std::uint32_t(clampByte(hue(h) * 255)) << 8 |
         std::uint32_t(clampByte(hue(h - 1.0 / 3) * 255));
}

std::optional<std::uint32_t> parseFunction(const std::string& text) {
  const auto open = text.find('(');
  if (open == std::string::npos || text.back() != ')') return std::nullopt;
  const std::string name = text.substr(0, open);
  std::vector<Component> components;
  if (!splitComponents(std::string_view(text).substr(open + 1, text.size() - open - 2),
                       components)) {
    return std::nullopt;
  }
  if (name == "rgb" || name == "rgba") {
    // CSS does not mix numbers and percentages among red, green and blue.
    if (components[0].percent != components[1].percent ||
        components[1].percent != components[2].percent) {
      return std::nullopt;
    }
    return parseRgb(components);
  }
  if (name == "hsl" || name == "hsla") return parseHsl(components);
  return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> parseCssColor(const std::string& input) {
  const std::string text = trimmedLower(input);
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') return parseHex(std::string_view(text).substr(1));
  // "none" is not CSS, but pixwright has always taken it for transparent.
  if (text == "transparent" || text == "none") return 0x00000000u;
  if (text.find('(') != std::string::npos) return parseFunction(text);
  const auto* end = std::end(kNamedColors);
  const auto* it =
      std::lower_bound(std::begin(kNamedColors), end, text,
                       [](const NamedColor& c, const std::string& n) { return c.name < n; });
  if (it == end || it->name != text) return std::nullopt;
  return 0xFF000000u | it->rgb;
}

}  // namespace host
