// SPDX-License-Identifier: MIT
#include "host/lib/decode/xbm.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "host/lib/decode/reduced_rows.h"

namespace host {
namespace {

// A number in C notation (decimal or 0x hex), stopping at the first other
// character; nothing for an empty or overlong number.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::size_t& pos) {
  int base = 10;
  if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  std::uint64_t value = 0;
  std::size_t digits = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    value = value * base + d;
    if (value > 0xFFFFFFFFu) return std::nullopt;
    ++pos;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The value of "#define <name><suffix> <number>".
std::optional<std::uint32_t> findDefine(std::string_view text, std::string_view suffix) {
  std::size_t at = 0;
  while ((at = text.find("#define", at)) != std::string_view::npos) {
    std::size_t pos = at + 7;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    const std::size_t nameStart = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::string_view name = text.substr(nameStart, pos - nameStart);
    at = pos;
    if (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix) continue;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    return parseNumber(text, pos);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PixelBlock> decodeXbm(std::span<const std::uint8_t> data, const PixelLimits& limits) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  const auto width = findDefine(text, "_width");
  const auto height = findDefine(text, "_height");
  if (!width || !height) return std::nullopt;

  const std::size_t open = text.find('{');
  if (open == std::string_view::npos) return std::nullopt;
  // X10 bitmaps declare their rows as 16-bit words.
  const std::size_t declaration = text.rfind(';', open);
  const std::size_t headStart = declaration == std::string_view::npos ? 0 : declaration + 1;
  const std::string_view head = text.substr(headStart, open - headStart);
  const unsigned unitBits = head.find("short") != std::string_view::npos ? 16 : 8;

  RowTarget target;
  if (!target.make(*width, *height, limits)) return std::nullopt;
  std::optional<PixelBlock>& block = target.block;
  std::optional<ReducedRows>& reduced = target.reduced;
  std::uint32_t* reducedRow = reduced ? reduced->row() : nullptr;
  const std::size_t unitsPerRow = (std::size_t(*width) + unitBits - 1) / unitBits;
  const std::size_t needed = unitsPerRow * *height;

  std::size_t pos = open + 1;
  for (std::size_t n = 0; n < needed; ++n) {
    while (pos < text.size() &&
           (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == ',')) {
      ++pos;
    }
    if (pos >= text.size() || text[pos] == '}') return std::nullopt;
    const auto value = parseNumber(text, pos);
    if (!value) return std::nullopt;
    const auto y = static_cast<std::int32_t>(n / unitsPerRow);
    const std::size_t x0 = (n % unitsPerRow) * unitBits;
    std::uint32_t* row = reduced ? reducedRow : block->row(y);
    // The lowest bit is the leftmost pixel.
    for (unsigned bit = 0; bit < unitBits && x0 + bit < *width; ++bit) {
      row[x0 + bit] = (*value >> bit) & 1u ? kOpaqueBlack : kOpaqueWhite;
    }
    if (reduced && n % unitsPerRow == unitsPerRow - 1) reduced->add(y, reducedRow);
  }
  return target.take();
}

}  // namespace host
