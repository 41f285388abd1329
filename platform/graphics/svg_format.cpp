// Numbers, colours, transforms and path data as SVG writes them.
#include <charconv>
#include <cmath>

#include "platform/graphics/svg_document.h"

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

void appendPoint(std::string& out, double x, double y) {
  appendNumber(out, x);
  out += ' ';
  appendNumber(out, y);
}

}  // namespace

void appendPathData(std::string& out, const PathData& path, const Affine& m) {
  const std::size_t n = std::min(path.points.size(), path.types.size());
  double x, y;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t type = path.types[i] & kPointTypeMask;
    std::uint8_t last = path.types[i];
    if (type == kPointStart) {
      out += 'M';
      m.apply(path.points[i].X, path.points[i].Y, x, y);
      appendPoint(out, x, y);
    } else if (type == kPointBezier && i + 2 < n) {
      out += 'C';
      for (int k = 0; k < 3; ++k) {
        if (k > 0) out += ' ';
        m.apply(path.points[i + k].X, path.points[i + k].Y, x, y);
        appendPoint(out, x, y);
      }
      i += 2;
      last = path.types[i];
    } else {
      out += 'L';
      m.apply(path.points[i].X, path.points[i].Y, x, y);
      appendPoint(out, x, y);
    }
    if (last & kPointCloseFigure) out += 'Z';
  }
}

void appendRectData(std::string& out, const GpRectF& r, const Affine& m) {
  const double xs[4] = {r.X, double(r.X) + r.Width, double(r.X) + r.Width, r.X};
  const double ys[4] = {r.Y, r.Y, double(r.Y) + r.Height, double(r.Y) + r.Height};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    m.apply(xs[i], ys[i], x, y);
    out += i == 0 ? 'M' : 'L';
    appendPoint(out, x, y);
  }
  out += 'Z';
}

bool isSimilarity(const Affine& m) {
  const double a = std::hypot(m.m11, m.m12), b = std::hypot(m.m21, m.m22);
  const double dot = m.m11 * m.m21 + m.m12 * m.m22;
  constexpr double kRelative = 1e-6;
  return std::fabs(a - b) <= kRelative * std::max(a, b) && std::fabs(dot) <= kRelative * a * b;
}

}  // namespace platform::graphics::svg
