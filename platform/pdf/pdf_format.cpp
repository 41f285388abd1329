// SPDX-License-Identifier: MIT
#include "platform/pdf/pdf_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/cairo_path/cairo_path_walk.h"
#include "platform/graphics/path_segments.h"

namespace platform::graphics::pdf {
namespace {

// A hundredth of a pixel is below what any rasteriser resolves.
constexpr double kUnitsPerPixel = 100;

// Rounds to whole hundredths and writes those as integers, dropping trailing zeros: 12.5 gives
// 1250 units, split into 12 and 50, written "12.5". A value such as -0.004 rounds to 0 units, so
// no "-0" appears.
void appendUnits(std::string& out, double v) {
  // Far beyond any output: clamped so the integer arithmetic cannot overflow.
  constexpr double kLimit = 1e15;
  // The finite test comes first because llround has no defined result for NaN; a product that
  // overflows to infinity is still caught by the clamp.
  long long units =
      std::isfinite(v) ? std::llround(std::clamp(v * kUnitsPerPixel, -kLimit, kLimit)) : 0;
  char buf[32];
  char* p = buf;
  if (units < 0) {
    *p++ = '-';
    units = -units;
  }
  const long long whole = units / 100, frac = units % 100;
  p = std::to_chars(p, buf + sizeof buf, whole).ptr;
  if (frac != 0) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) *p++ = static_cast<char>('0' + frac % 10);
  }
  out.append(buf, p);
}

template <typename T>
void appendShortest(std::string& out, T v) {
  if (!std::isfinite(v)) v = 0;
  // PDF readers take no exponent: small and large values go out fixed.
  char buf[400];
  // Even the longest fixed form of a double, under 330 characters, fits the buffer.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  // Negative zero prints as "-0"; it is written as plain zero.
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, end);
}

}  // namespace

void appendExact(std::string& out, double v) { appendShortest(out, v); }
void appendExact(std::string& out, float v) { appendShortest(out, v); }

void appendConcat(std::string& out, const Affine& m) {
  const double v[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
  for (double x : v) {
    // Nine digits, as the SVG writer's transforms: far finer than a pixel.
    char buf[400];
    double r = std::isfinite(x) ? x : 0.0;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::general, 9);
    // An exponent turns up for small or large values: 0.00001 comes out as "1e-05" and is written
    // again in fixed form as "0.00001".
    if (ec == std::errc() && std::find(buf, end, 'e') == end) {
      out.append(buf, end);
    } else {
      appendShortest(out, r);
    }
    out += ' ';
  }
  out += "cm\n";
}

void appendChannel(std::string& out, unsigned c) {
  // Three decimals read back as the same 8-bit value.
  static const auto table = [] {
    std::array<std::string, 256> t;
    for (unsigned i = 0; i < 256; ++i) appendNumber(t[i], i / 255.0, 3);
    return t;
  }();
  // The mask keeps the index inside the table, whatever bits c carries above the low eight.
  out += table[c & 0xff];
}

void PathOps::pair(double x, double y) {
  if (exact_) {
    appendExact(out_, x);
    out_ += ' ';
    appendExact(out_, y);
  } else {
    appendUnits(out_, x);
    out_ += ' ';
    appendUnits(out_, y);
  }
  out_ += ' ';
}

// Leaves any_ alone, so a path of moves alone still counts as empty.
void PathOps::moveTo(double x, double y) {
  pair(x, y);
  out_ += "m\n";
}

void PathOps::lineTo(double x, double y) {
  pair(x, y);
  out_ += "l\n";
  any_ = true;
}

void PathOps::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  pair(x1, y1);
  pair(x2, y2);
  pair(x3, y3);
  out_ += "c\n";
  any_ = true;
}

void PathOps::close() { out_ += "h\n"; }

// Operators go straight into out, so any moves written stay there even when the result is false.
bool appendPath(std::string& out, PathView path, const Affine& m, bool exact) {
  PathOps d(out, exact);
  walkPath(path, m, d);
  return !d.empty();
}

bool appendCairoPath(std::string& out, const cairo_path_t* path) {
  PathOps d(out);
  return walkCairoPath(path, d) && !d.empty();
}

void appendRect(std::string& out, const GpRectF& r, const Affine& m) {
  PathOps d(out);
  walkRect(r, m, d);
}

// A bare carriage return inside a literal would be read back as a line feed, hence its escape;
// other bytes pass through raw.
void appendLiteral(std::string& out, const std::string& bytes) {
  out += '(';
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    if (c == '\r') {
      out += "\\r";
      continue;
    }
    out += c;
  }
  out += ')';
}

}  // namespace platform::graphics::pdf
