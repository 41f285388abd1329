// SPDX-License-Identifier: MIT
// Graphics state and brushes in PDF: colours with their alpha as constant
// alpha states, hatches as tiling patterns of one 8 x 8 image locked to the
// output's pixels, linear gradients as axial shadings over the extent the
// figure covers (repeats and reflections as a stitched function), path
// gradients as one patch mesh of the fan playback draws, and alpha that
// varies across a gradient as a soft mask of the same shading in grey.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/gradient_geometry.h"
#include "platform/graphics/hatch.h"
#include "platform/graphics/path_gradient_fan.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_format.h"

namespace platform::graphics::pdf {
namespace {

constexpr std::uint32_t kUnknown = 0xffffffffu;

void appendRgb(std::string& out, ARGB c) {
  appendChannel(out, c >> 16 & 0xff);
  out += ' ';
  appendChannel(out, c >> 8 & 0xff);
  out += ' ';
  appendChannel(out, c & 0xff);
}

std::string ref(int object) { return std::to_string(object) + " 0 R"; }

// A gradient's colours from c0 to c1 as an exponential function: RGB, or
// the alphas as grey.
std::string interpolation(ARGB c0, ARGB c1, bool alpha) {
  std::string f = "<</FunctionType 2 /Domain [0 1] /N 1 /C0 [";
  if (alpha)
    appendChannel(f, c0 >> 24);
  else
    appendRgb(f, c0);
  f += "] /C1 [";
  if (alpha)
    appendChannel(f, c1 >> 24);
  else
    appendRgb(f, c1);
  f += "]>>";
  return f;
}

}  // namespace

Document::Document(PdfFile& f, int w, int h) : file(f), width(w), height(h) {
  state_.fill = state_.stroke = 0;
}

void Document::flushContent(bool always) {
  // Large enough that the streams deflate as well as one would.
  constexpr std::size_t kStreamBytes = 4 << 20;
  if (content.empty() || (!always && content.size() < kStreamBytes)) return;
  contentStreams_.push_back(file.stream("", content));
  content.clear();
}

std::string Document::newName(char prefix) { return prefix + std::to_string(++nextName_); }

void Document::setFillColor(ARGB c) {
  if ((c & 0xffffff) != state_.fill) {
    appendRgb(content, c);
    content += " rg\n";
    state_.fill = c & 0xffffff;
  }
  setFillAlpha(c >> 24);
}

void Document::setStrokeColor(ARGB c) {
  if ((c & 0xffffff) != state_.stroke) {
    appendRgb(content, c);
    content += " RG\n";
    state_.stroke = c & 0xffffff;
  }
  setStrokeAlpha(c >> 24);
}

std::string Document::alphaState(unsigned alpha, bool stroke) {
  auto& cache = stroke ? strokeAlphas_ : fillAlphas_;
  auto found = cache.find(alpha);
  if (found != cache.end()) return found->second;
  std::string body = stroke ? "<</CA " : "<</ca ";
  appendChannel(body, alpha);
  body += ">>";
  const std::string name = newName('a');
  extGStates_[name] = file.object(body);
  cache.emplace(alpha, name);
  return name;
}

void Document::setFillAlpha(unsigned alpha) {
  if (alpha == state_.fillAlpha) return;
  content += '/' + alphaState(alpha, false) + " gs\n";
  state_.fillAlpha = alpha;
}

void Document::setStrokeAlpha(unsigned alpha) {
  if (alpha == state_.strokeAlpha) return;
  content += '/' + alphaState(alpha, true) + " gs\n";
  state_.strokeAlpha = alpha;
}

void Document::setLineWidth(double w) {
  if (w == state_.width) return;
  appendNumber(content, w, 4);
  content += " w\n";
  state_.width = w;
}

void Document::setLineCap(int cap) {
  if (cap == state_.cap) return;
  content += std::to_string(cap) + " J\n";
  state_.cap = cap;
}

void Document::setLineJoin(int join) {
  if (join == state_.join) return;
  content += std::to_string(join) + " j\n";
  state_.join = join;
}

void Document::setMiterLimit(double limit) {
  if (limit == state_.miter) return;
  appendNumber(content, std::max(1.0, limit), 4);
  content += " M\n";
  state_.miter = limit;
}

void Document::setDash(const std::string& dash) {
  if (dash == state_.dash) return;
  content += dash.empty() ? std::string("[] 0 d\n") : dash;
  state_.dash = dash;
}

void Document::save() {
  content += "q\n";
  saved_.push_back(state_);
}

void Document::restore() {
  content += "Q\n";
  if (!saved_.empty()) {
    state_ = saved_.back();
    saved_.pop_back();
  }
}

void Document::beginGroup() {
  // A group starts with its alpha and soft mask reset; what else it
  // inherits is written again.
  saved_.push_back(state_);
  state_ = State{};
  state_.fill = state_.stroke = kUnknown;
  state_.width = state_.miter = -1;
  state_.cap = state_.join = -1;
  state_.dash = "?";
}

void Document::endGroup(const std::string& groupContent, unsigned alpha) {
  if (!saved_.empty()) {
    state_ = saved_.back();
    saved_.pop_back();
  }
  const std::string name = newName('x');
  xObjects_[name] = file.stream("/Type /XObject /Subtype /Form /BBox [0 0 " +
                                    std::to_string(width) + ' ' + std::to_string(height) +
                                    "] /Group <</S /Transparency>> /Resources <<>>",
                                groupContent);
  setFillAlpha(alpha);
  content += '/' + name + " Do\n";
}

std::string Document::resources() const {
  std::string out = "<<";
  const std::pair<const char*, const std::map<std::string, int>*> kinds[] = {
      {"ExtGState", &extGStates_}, {"Pattern", &patterns_}, {"Shading", &shadings_},
      {"XObject", &xObjects_},     {"Font", &fonts_}};
  for (const auto& [kind, entries] : kinds) {
    if (entries->empty()) continue;
    out += '/';
    out += kind;
    out += " <<";
    for (const auto& [name, object] : *entries) out += '/' + name + ' ' + ref(object) + ' ';
    out += ">>";
  }
  out += ">>";
  return out;
}

std::string Document::hatchPattern(const BrushData& b) {
  const BrushDetails& d = b.details();
  std::string key = std::to_string(d.hatchStyle) + ' ' + std::to_string(b.color) + ' ' +
                    std::to_string(d.backColor);
  auto found = hatches_.find(key);
  if (found != hatches_.end()) return found->second;
  // The cell as playback has it, each pixel the one colour or the other:
  // one 8 x 8 image. A clear colour is keyed out of it, a shared alpha is
  // the pattern's constant; only two unlike alphas need a mask image.
  const unsigned foreAlpha = b.color >> 24, backAlpha = d.backColor >> 24;
  ARGB fore = b.color, back = d.backColor;
  if ((fore & 0xffffff) == (back & 0xffffff) && foreAlpha != backAlpha)
    back ^= 1;  // a key must tell the two apart
  std::string rgb, alpha;
  bool anyFore = false, anyBack = false;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool f = hatchForeground(d.hatchStyle, x, y);
      (f ? anyFore : anyBack) = true;
      const ARGB c = f ? fore : back;
      rgb += static_cast<char>(c >> 16 & 0xff);
      rgb += static_cast<char>(c >> 8 & 0xff);
      rgb += static_cast<char>(c & 0xff);
      alpha += static_cast<char>(c >> 24);
    }
  }
  std::string entries = "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                        "/BitsPerComponent 8";
  unsigned shared = 255;
  const bool foreShows = anyFore && foreAlpha != 0, backShows = anyBack && backAlpha != 0;
  if (foreShows && backShows && foreAlpha != backAlpha) {
    entries += " /SMask " + ref(file.stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 "
                                             "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                             alpha)) ;
  } else {
    shared = foreShows ? foreAlpha : backAlpha;
    const ARGB keyed = !foreShows ? fore : !backShows ? back : 0;
    if (!foreShows || !backShows) {
      entries += " /Mask [";
      for (int shift = 16; shift >= 0; shift -= 8)
        entries += std::to_string(keyed >> shift & 0xff) + ' ' + std::to_string(keyed >> shift & 0xff) + ' ';
      entries += ']';
    }
  }
  const int image = file.stream(entries, rgb);
  std::string cell, states;
  if (shared != 255) {
    std::string body = "<</ca ";
    appendChannel(body, shared);
    body += ">>";
    states = "/a " + ref(file.object(body));
    cell += "/a gs\n";
  }
  cell += "8 0 0 -8 0 8 cm\n/i Do\n";
  // Pattern space is the page's: its matrix makes a cell unit an output
  // pixel, rows down from the top, as the raster output lines them up.
  std::string pattern =
      "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 8 8] /XStep 8 "
      "/YStep 8 /Matrix [1 0 0 -1 0 " +
      std::to_string(height) + "] /Resources <</XObject <</i " + ref(image) + ">>";
  if (!states.empty()) pattern += " /ExtGState <<" + states + ">>";
  pattern += ">>";
  const std::string name = newName('p');
  patterns_[name] = file.stream(pattern, cell, false);
  hatches_.emplace(std::move(key), name);
  return name;
}

std::string Document::softMask(const std::string& shading, const std::string& before) {
  const std::string key = shading + ' ' + before;
  auto known = masks_.find(key);
  if (known != masks_.end()) return known->second;
  const int form = file.stream("/Type /XObject /Subtype /Form /BBox [0 0 " +
                                   std::to_string(width) + ' ' + std::to_string(height) +
                                   "] /Group <</S /Transparency /CS /DeviceGray>> /Resources " +
                                   "<</Shading <</" + shading + ' ' + ref(shadings_[shading]) +
                                   ">>>>",
                               before + '/' + shading + " sh\n");
  const std::string name = newName('m');
  extGStates_[name] = file.object("<</SMask <</S /Luminosity /G " + ref(form) + ">>>>");
  masks_.emplace(key, name);
  return name;
}

void Document::fillLinear(const BrushData& b, const Affine& toDevice, const double bounds[4]) {
  const BrushDetails& d = b.details();
  const LinearGradientGeometry g = linearGradientGeometry(d);
  const Affine u = toDevice.after(g.toUser);
  if (!u.isInvertible()) return;
  // How far along the gradient line the figure reaches: a repeating
  // gradient is written out for the periods it covers.
  const double det = u.determinant();
  const Affine inv{u.m22 / det,
                   -u.m12 / det,
                   -u.m21 / det,
                   u.m11 / det,
                   (u.m21 * u.dy - u.m22 * u.dx) / det,
                   (u.m12 * u.dx - u.m11 * u.dy) / det};
  const double ex = g.x1 - g.x0, ey = g.y1 - g.y0, len2 = ex * ex + ey * ey;
  if (!(len2 > 0) || !std::isfinite(len2)) return;
  double tmin = HUGE_VAL, tmax = -HUGE_VAL;
  for (int i = 0; i < 4; ++i) {
    double x, y;
    inv.apply(bounds[i & 1 ? 2 : 0], bounds[i & 2 ? 3 : 1], x, y);
    const double t = ((x - g.x0) * ex + (y - g.y0) * ey) / len2;
    tmin = std::min(tmin, t), tmax = std::max(tmax, t);
  }
  if (!std::isfinite(tmin) || !std::isfinite(tmax)) return;
  double k0 = 0, k1 = 1;
  const bool repeats = d.wrap != WrapModeClamp;
  // Beyond this many periods over one figure, a period is well below a
  // pixel of any output this size; the far end is padded. Periods further
  // out than a float resolves are no repeat a reader could place.
  constexpr double kMaxPeriods = 4096, kFarthest = 1 << 24;
  if (repeats && std::fabs(tmin) < kFarthest && std::fabs(tmax) < kFarthest) {
    k0 = std::floor(tmin);
    k1 = std::min(std::ceil(tmax), k0 + kMaxPeriods);
    if (k1 <= k0) k1 = k0 + 1;
  }
  auto shading = [&](bool alpha) {
    // Fills of one brush under one transform share their shading.
    const std::string f = interpolation(b.color, d.color2, alpha);
    auto known = functions_.find(f);
    const int function = known != functions_.end() ? known->second : file.object(f);
    if (known == functions_.end()) functions_.emplace(f, function);
    std::string body = "<</ShadingType 2 /ColorSpace ";
    body += alpha ? "/DeviceGray" : "/DeviceRGB";
    body += " /Coords [";
    for (double k : {k0, k1}) {
      appendExact(body, g.x0 + k * ex);
      body += ' ';
      appendExact(body, g.y0 + k * ey);
      body += ' ';
    }
    body += "] /Domain [";
    appendExact(body, k0);
    body += ' ';
    appendExact(body, k1);
    body += "] /Extend [true true] /Function ";
    if (!repeats) {
      body += ref(function);
    } else {
      std::string functions, boundsList, encode;
      for (double k = k0; k < k1; ++k) {
        functions += ref(function) + ' ';
        if (k > k0) {
          appendExact(boundsList, k);
          boundsList += ' ';
        }
        // Flipped periods run back, as cairo reflects an odd period.
        const bool back = d.wrap != WrapModeTile && std::fmod(std::fabs(k), 2) == 1;
        encode += back ? "1 0 " : "0 1 ";
      }
      body += "<</FunctionType 3 /Domain [";
      appendExact(body, k0);
      body += ' ';
      appendExact(body, k1);
      body += "] /Functions [" + functions + "] /Bounds [" + boundsList + "] /Encode [" + encode +
              "]>>";
    }
    body += ">>";
    auto same = shadingBodies_.find(body);
    if (same != shadingBodies_.end()) return same->second;
    const std::string name = newName('s');
    shadings_[name] = file.object(body);
    shadingBodies_.emplace(std::move(body), name);
    return name;
  };
  const unsigned a0 = b.color >> 24, a1 = d.color2 >> 24;
  if (a0 == 0 && a1 == 0) return;
  const std::string colours = shading(false);
  if (a0 == a1) {
    setFillAlpha(a0);
  } else {
    std::string place;
    appendConcat(place, u);
    content += '/' + softMask(shading(true), place) + " gs\n";
  }
  appendConcat(content, u);
  content += '/' + colours + " sh\n";
}

void Document::fillPathGradient(const BrushData& b, const Affine& toDevice) {
  // The triangles playback meshes, flattened as finely (a quarter output
  // pixel). Each is a patch with one side drawn to the centre, whose
  // colours PDF interpolates as playback does: affinely over the triangle.
  const double scale = toDevice.scale();
  const std::vector<FanTriangle> fan = pathGradientFan(b, scale > 0 ? 0.25 / scale : 0.25);
  if (fan.empty()) return;
  double cx, cy;
  toDevice.apply(b.details().center.X, b.details().center.Y, cx, cy);
  double x0 = cx, y0 = cy, x1 = cx, y1 = cy;
  struct Corner {
    double ax, ay, bx, by;
    ARGB colorA, colorB;
  };
  std::vector<Corner> corners;
  corners.reserve(fan.size());
  bool oneAlpha = true;
  for (const FanTriangle& t : fan) {
    Corner c{0, 0, 0, 0, t.colorA, t.colorB};
    toDevice.apply(t.a.X, t.a.Y, c.ax, c.ay);
    toDevice.apply(t.b.X, t.b.Y, c.bx, c.by);
    if (!std::isfinite(c.ax) || !std::isfinite(c.ay) || !std::isfinite(c.bx) ||
        !std::isfinite(c.by))
      continue;
    x0 = std::min({x0, c.ax, c.bx}), x1 = std::max({x1, c.ax, c.bx});
    y0 = std::min({y0, c.ay, c.by}), y1 = std::max({y1, c.ay, c.by});
    corners.push_back(c);
    oneAlpha = oneAlpha && t.colorA >> 24 == b.color >> 24 && t.colorB >> 24 == b.color >> 24;
  }
  if (corners.empty() || !std::isfinite(x0) || !std::isfinite(y0)) return;
  if (x1 <= x0) x1 = x0 + 1;
  if (y1 <= y0) y1 = y0 + 1;
  auto mesh = [&](bool alpha) {
    std::string data;
    data.reserve(corners.size() * (alpha ? 133 : 141));
    auto coordinate = [&data](double v, double lo, double hi) {
      const double s = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
      const auto q = static_cast<std::uint32_t>(std::llround(s * 4294967295.0));
      for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>(q >> shift & 0xff);
    };
    auto colour = [&data, alpha](ARGB c) {
      if (alpha) {
        data += static_cast<char>(c >> 24);
        return;
      }
      data += static_cast<char>(c >> 16 & 0xff);
      data += static_cast<char>(c >> 8 & 0xff);
      data += static_cast<char>(c & 0xff);
    };
    // Control points of the surface (1-u) centre + u ((1-v) a + v b) at
    // thirds, in the order a patch lists them.
    static constexpr int kOrder[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                          {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0},
                                          {1, 1}, {1, 2}, {2, 2}, {2, 1}};
    for (const Corner& c : corners) {
      data += '\0';
      for (const auto& [iu, iv] : kOrder) {
        const double u = iu / 3.0, v = iv / 3.0;
        coordinate((1 - u) * cx + u * ((1 - v) * c.ax + v * c.bx), x0, x1);
        coordinate((1 - u) * cy + u * ((1 - v) * c.ay + v * c.by), y0, y1);
      }
      colour(b.color);   // (0, 0)
      colour(b.color);   // (0, 3)
      colour(c.colorB);  // (3, 3)
      colour(c.colorA);  // (3, 0)
    }
    std::string entries = "/ShadingType 7 /ColorSpace ";
    entries += alpha ? "/DeviceGray" : "/DeviceRGB";
    entries += " /BitsPerCoordinate 32 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [";
    for (double v : {x0, x1, y0, y1}) {
      appendExact(entries, v);
      entries += ' ';
    }
    entries += alpha ? "0 1]" : "0 1 0 1 0 1]";
    const std::string name = newName('s');
    shadings_[name] = file.stream(entries, data);
    return name;
  };
  const std::string colours = mesh(false);
  if (oneAlpha) {
    setFillAlpha(b.color >> 24);
  } else {
    content += '/' + softMask(mesh(true), "") + " gs\n";
  }
  content += '/' + colours + " sh\n";
}

void Document::fill(const std::string& pathOps, bool winding, const BrushData& b,
                    const Affine& toDevice, const double bounds[4]) {
  const BrushDetails& d = b.details();
  const char* paintOp = winding ? "f\n" : "f*\n";
  switch (b.kind) {
    case BrushKind::Solid:
      if ((b.color >> 24) == 0) return;
      setFillColor(b.color);
      content += pathOps;
      content += paintOp;
      return;
    case BrushKind::Hatch: {
      if ((b.color >> 24) == 0 && (d.backColor >> 24) == 0) return;
      const std::string pattern = hatchPattern(b);
      save();
      setFillAlpha(255);
      content += "/Pattern cs /" + pattern + " scn\n";
      state_.fill = kUnknown;
      content += pathOps;
      content += paintOp;
      restore();
      return;
    }
    case BrushKind::LinearGradient: {
      const Affine rect{d.rect.Width, 0, 0, d.rect.Height, d.rect.X, d.rect.Y};
      if (!rect.isInvertible()) return;  // playback draws nothing with it either
      save();
      content += pathOps;
      content += winding ? "W n\n" : "W* n\n";
      fillLinear(b, toDevice, bounds);
      restore();
      return;
    }
    case BrushKind::PathGradient: {
      ARGB solid = 0;
      if (pathGradientIsSolid(b, solid)) {
        if ((solid >> 24) == 0) return;
        setFillColor(solid);
        content += pathOps;
        content += paintOp;
        return;
      }
      save();
      content += pathOps;
      content += winding ? "W n\n" : "W* n\n";
      fillPathGradient(b, toDevice);
      restore();
      return;
    }
  }
}

}  // namespace platform::graphics::pdf
