// SPDX-License-Identifier: MIT
// Numbers, colours, transforms and path data as SVG writes them.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/svg/svg_document.h"

namespace platform::graphics::svg {

void appendNumber(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  char buf[64];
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
  if (p - buf == 2 && buf[0] == '-' && buf[1] == '0') {  // "-0"
    out += '0';
    return;
  }
  out.append(buf, p);
}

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
  const std::size_t n = std::min(path.points.size(), path.types.size());
  PathDataWriter d(out);
  double x, y, x2, y2, x3, y3;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t type = path.types[i] & kPointTypeMask;
    std::uint8_t last = path.types[i];
    m.apply(path.points[i].X, path.points[i].Y, x, y);
    if (type == kPointStart) {
      d.moveTo(x, y);
    } else if (type == kPointBezier && i + 2 < n) {
      m.apply(path.points[i + 1].X, path.points[i + 1].Y, x2, y2);
      m.apply(path.points[i + 2].X, path.points[i + 2].Y, x3, y3);
      d.curveTo(x, y, x2, y2, x3, y3);
      i += 2;
      last = path.types[i];
    } else {
      d.lineTo(x, y);
    }
    if (last & kPointCloseFigure) d.close();
  }
}

void appendCairoPathData(std::string& out, const cairo_path_t* path, const Affine& m) {
  if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS) return;
  PathDataWriter d(out);
  double x[3] = {}, y[3] = {};
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* p = &path->data[i];
    for (int k = 1; k < p->header.length && k <= 3; ++k)
      m.apply(p[k].point.x, p[k].point.y, x[k - 1], y[k - 1]);
    switch (p->header.type) {
      case CAIRO_PATH_MOVE_TO: d.moveTo(x[0], y[0]); break;
      case CAIRO_PATH_LINE_TO: d.lineTo(x[0], y[0]); break;
      case CAIRO_PATH_CURVE_TO: d.curveTo(x[0], y[0], x[1], y[1], x[2], y[2]); break;
      case CAIRO_PATH_CLOSE_PATH: d.close(); break;
    }
  }
}

void appendRectData(std::string& out, const GpRectF& r, const Affine& m) {
  const double xs[4] = {r.X, double(r.X) + r.Width, double(r.X) + r.Width, r.X};
  const double ys[4] = {r.Y, r.Y, double(r.Y) + r.Height, double(r.Y) + r.Height};
  PathDataWriter d(out);
  for (int i = 0; i < 4; ++i) {
    double x, y;
    m.apply(xs[i], ys[i], x, y);
    if (i == 0)
      d.moveTo(x, y);
    else
      d.lineTo(x, y);
  }
  d.close();
}

namespace {
bool similarWithin(const Affine& m, double relative) {
  const double a = std::hypot(m.m11, m.m12), b = std::hypot(m.m21, m.m22);
  const double dot = m.m11 * m.m21 + m.m12 * m.m22;
  return std::fabs(a - b) <= relative * std::max(a, b) && std::fabs(dot) <= relative * a * b;
}
}  // namespace

bool isSimilarity(const Affine& m) { return similarWithin(m, 0.01); }

bool isExactSimilarity(const Affine& m) { return similarWithin(m, 1e-9); }

}  // namespace platform::graphics::svg
