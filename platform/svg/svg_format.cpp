// SPDX-License-Identifier: MIT
// Colours, transforms and path data as SVG writes them.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/cairo_path/cairo_path_walk.h"
#include "platform/graphics/path_segments.h"
#include "platform/svg/svg_document.h"

namespace platform::graphics::svg {

void appendMatrix(std::string& out, const Affine& m) {
  out += "matrix(";
  const double v[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out += ' ';
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::isfinite(v[i]) ? v[i] : 0.0,
                                   std::chars_format::general, 9);
    out.append(buf, ec == std::errc() ? end : buf);
  }
  out += ')';
}

std::string colorHex(ARGB c) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s = "#000000";
  for (int i = 0; i < 6; ++i) s[1 + i] = kDigits[(c >> (20 - 4 * i)) & 0xF];
  return s;
}

namespace {

constexpr double kUnitsPerPixel = 100;  // kPixelDecimals

long long toUnits(double v) {
  if (!std::isfinite(v)) return 0;
  // Far beyond any output: clamped so the integer arithmetic cannot overflow.
  constexpr double kLimit = 1e15;
  return std::llround(std::clamp(v * kUnitsPerPixel, -kLimit, kLimit));
}

}  // namespace

void PathDataWriter::number(long long units) {
  // Numbers after the command letter are separated by a space, or by the
  // minus sign alone.
  if (needSeparator_ && units >= 0) out_ += ' ';
  needSeparator_ = true;
  if (units < 0) {
    out_ += '-';
    units = -units;
  }
  const long long whole = units / 100, frac = units % 100;
  if (whole != 0 || frac == 0) out_ += std::to_string(whole);
  if (frac != 0) {
    out_ += '.';
    out_ += static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) out_ += static_cast<char>('0' + frac % 10);
  }
}

void PathDataWriter::command(char c) {
  if (c != last_) {
    out_ += c;
    last_ = c;
    needSeparator_ = false;
  }
}

void PathDataWriter::moveTo(double x, double y) {
  const long long ux = toUnits(x), uy = toUnits(y);
  last_ = 0;
  command('M');
  number(ux);
  number(uy);
  // An M's further pairs would be absolute lines: the next segment names
  // its own relative command.
  last_ = 'M';
  cx_ = sx_ = ux;
  cy_ = sy_ = uy;
}

void PathDataWriter::lineTo(double x, double y) {
  const long long ux = toUnits(x), uy = toUnits(y);
  command('l');
  number(ux - cx_);
  number(uy - cy_);
  cx_ = ux, cy_ = uy;
}

void PathDataWriter::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  const long long u[6] = {toUnits(x1), toUnits(y1), toUnits(x2),
                          toUnits(y2), toUnits(x3), toUnits(y3)};
  command('c');
  for (int i = 0; i < 6; i += 2) {
    number(u[i] - cx_);
    number(u[i + 1] - cy_);
  }
  cx_ = u[4], cy_ = u[5];
}

void PathDataWriter::close() {
  out_ += 'z';
  last_ = 'z';
  needSeparator_ = false;
  cx_ = sx_, cy_ = sy_;
}

void appendPathData(std::string& out, PathView path, const Affine& m) {
  PathDataWriter d(out);
  walkPath(path, m, d);
}

void appendCairoPathData(std::string& out, const cairo_path_t* path) {
  PathDataWriter d(out);
  walkCairoPath(path, d);
}

void appendRectData(std::string& out, const GpRectF& r, const Affine& m) {
  PathDataWriter d(out);
  walkRect(r, m, d);
}

}  // namespace platform::graphics::svg
