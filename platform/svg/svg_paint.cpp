// SPDX-License-Identifier: MIT
// Brushes as SVG paints: colours, hatch patterns (one per style and colour
// pair, in output pixels so they stay aligned to the pixel grid as the
// raster output has them), linear gradients, and path gradients as a fan of
// linear gradients.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "platform/graphics/gradient_geometry.h"
#include "platform/graphics/hatch.h"
#include "platform/graphics/path_gradient_fan.h"
#include "platform/svg/svg_document.h"

namespace platform::graphics::svg {
namespace {

double opacityOf(ARGB c) { return (c >> 24) / 255.0; }

void appendOpacityAttribute(std::string& out, const char* name, ARGB c) {
  if ((c >> 24) == 255) return;
  out += ' ';
  out += name;
  out += "=\"";
  appendNumber(out, opacityOf(c), 3);
  out += '"';
}

void appendStop(std::string& out, double offset, ARGB c) {
  out += "<stop offset=\"";
  appendNumber(out, offset, 4);
  out += "\" stop-color=\"";
  out += colorHex(c);
  out += '"';
  appendOpacityAttribute(out, "stop-opacity", c);
  out += "/>";
}

// Path data of the runs of one colour in a hatch cell, a unit square per
// pixel merged along rows.
std::string hatchRuns(HatchStyle style, bool foreground) {
  std::string d;
  for (int y = 0; y < 8; ++y) {
    int x = 0;
    while (x < 8) {
      if (hatchForeground(style, x, y) != foreground) {
        ++x;
        continue;
      }
      int end = x;
      while (end < 8 && hatchForeground(style, end, y) == foreground) ++end;
      d += 'M' + std::to_string(x) + ' ' + std::to_string(y) + 'h' + std::to_string(end - x) +
           "v1h-" + std::to_string(end - x) + 'z';
      x = end;
    }
  }
  return d;
}

ARGB lerpColor(ARGB a, ARGB b, double t) {
  ARGB out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    const auto v = static_cast<ARGB>(std::lround(ca + (cb - ca) * t));
    out |= std::min<ARGB>(v, 255) << shift;
  }
  return out;
}

int largestChannelDifference(ARGB a, ARGB b) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

}  // namespace

std::string Document::newId(char prefix) {
  std::string id(1, prefix);
  id += std::to_string(++nextId_);
  return id;
}

void Document::setPaint(const char* name, const Paint& paint) {
  xml.rawAttribute(name, paint.value);
  if (paint.opacity < 1) {
    std::string v;
    appendNumber(v, paint.opacity, 3);
    xml.rawAttribute(name[0] == 'f' ? "fill-opacity" : "stroke-opacity", v);
  }
}

void Document::openClippedGroup(const std::string& clipPathData, const char* clipRule,
                                bool antialias) {
  const std::string id = newId('c');
  xml.open("clipPath");
  xml.rawAttribute("id", id);
  xml.open("path");
  xml.rawAttribute("d", clipPathData);
  if (clipRule != nullptr) xml.rawAttribute("clip-rule", clipRule);
  if (!antialias) xml.rawAttribute("shape-rendering", "crispEdges");
  xml.close();
  xml.close();
  xml.open("g");
  xml.rawAttribute("clip-path", "url(#" + id + ")");
}

std::string Document::hatchPattern(const BrushData& b) {
  const BrushDetails& d = b.details();
  std::string key = std::to_string(d.hatchStyle) + ' ' + std::to_string(b.color) + ' ' +
                    std::to_string(d.backColor);
  auto found = hatches_.find(key);
  if (found != hatches_.end()) return found->second;
  const std::string id = newId('h');
  std::string def = "<defs><pattern id=\"" + id +
                    "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\""
                    " shape-rendering=\"crispEdges\">";
  for (bool fore : {false, true}) {
    const ARGB c = fore ? b.color : d.backColor;
    if ((c >> 24) == 0) continue;
    const std::string runs = hatchRuns(d.hatchStyle, fore);
    if (runs.empty()) continue;
    def += "<path d=\"" + runs + "\" fill=\"" + colorHex(c) + '"';
    appendOpacityAttribute(def, "fill-opacity", c);
    def += "/>";
  }
  def += "</pattern></defs>";
  xml.raw(def);
  hatches_.emplace(std::move(key), id);
  return id;
}

std::string Document::linearGradient(const BrushData& b, const Affine& toDevice) {
  const BrushDetails& d = b.details();
  // Laid out as playback lays it (gradient_geometry.h), then to output pixels.
  const LinearGradientGeometry g = linearGradientGeometry(d);
  std::string body = " gradientUnits=\"userSpaceOnUse\" x1=\"";
  appendNumber(body, g.x0, 6);
  body += "\" y1=\"";
  appendNumber(body, g.y0, 6);
  body += "\" x2=\"";
  appendNumber(body, g.x1, 6);
  body += "\" y2=\"";
  appendNumber(body, g.y1, 6);
  body += "\" gradientTransform=\"";
  appendMatrix(body, toDevice.after(g.toUser));
  body += '"';
  switch (d.wrap) {
    case WrapModeTile: body += " spreadMethod=\"repeat\""; break;
    case WrapModeClamp: break;  // pad, the default
    default: body += " spreadMethod=\"reflect\""; break;
  }
  body += '>';
  appendStop(body, 0, b.color);
  appendStop(body, 1, d.color2);
  auto found = gradients_.find(body);
  if (found != gradients_.end()) return found->second;
  const std::string id = newId('g');
  xml.raw("<defs><linearGradient id=\"" + id + '"' + body + "</linearGradient></defs>");
  gradients_.emplace(std::move(body), id);
  return id;
}

Paint Document::brushPaint(const BrushData& b, const Affine& toDevice) {
  const BrushDetails& d = b.details();
  Paint p;
  switch (b.kind) {
    case BrushKind::Solid:
      p.value = colorHex(b.color);
      p.opacity = opacityOf(b.color);
      break;
    case BrushKind::Hatch:
      if ((b.color >> 24) == 0 && (d.backColor >> 24) == 0) break;
      p.value = "url(#" + hatchPattern(b) + ')';
      break;
    case BrushKind::LinearGradient: {
      const Affine rect{d.rect.Width, 0, 0, d.rect.Height, d.rect.X, d.rect.Y};
      if (!rect.isInvertible()) break;  // playback draws nothing with it either
      p.value = "url(#" + linearGradient(b, toDevice) + ')';
      break;
    }
    case BrushKind::PathGradient: {
      // Only text comes here: a path gradient over glyphs shows its centre
      // colour.
      p.value = colorHex(b.color);
      p.opacity = opacityOf(b.color);
      break;
    }
  }
  return p;
}

void Document::fillPathGradient(PathView path, const std::string& pathData, const BrushData& b,
                                const Affine& toDevice, bool antialias) {
  ARGB solid = 0;
  const char* rule = path.fillMode == FillModeWinding ? "nonzero" : nullptr;
  if (pathGradientIsSolid(b, solid)) {
    if ((solid >> 24) == 0) return;
    xml.open("path");
    xml.rawAttribute("d", pathData);
    if (rule != nullptr) xml.rawAttribute("fill-rule", rule);
    setPaint("fill", Paint{colorHex(solid), opacityOf(solid)});
    if (!antialias) xml.rawAttribute("shape-rendering", "crispEdges");
    xml.close();
    return;
  }
  // The same triangles playback meshes, flattened as finely (a quarter
  // output pixel), each shaded by a linear gradient from the centre to its
  // edge: exact where the edge has one colour, and split into pieces of
  // nearly one colour where its ends differ. Each triangle is also stroked
  // with its own paint a pixel wide, so antialiased seams between
  // neighbours do not let the background through; the mask keeps the
  // strokes inside the figure.
  const double scale = toDevice.scale();
  const std::vector<FanTriangle> fan = pathGradientFan(b, scale > 0 ? 0.25 / scale : 0.25);
  if (fan.empty()) return;
  // A mask, not a clip: renderers may clip each child on its own, and the
  // overlapping children would then cover an edge pixel more than the
  // path does; a mask applies to the finished group, as playback's one
  // fill does.
  double x0, y0, x1, y1;
  if (!pathBounds(path, toDevice, x0, y0, x1, y1)) return;
  const std::string maskId = newId('m');
  std::string mask = "<mask id=\"" + maskId + "\" maskUnits=\"userSpaceOnUse\" x=\"";
  appendNumber(mask, std::floor(x0) - 1, 0);
  mask += "\" y=\"";
  appendNumber(mask, std::floor(y0) - 1, 0);
  mask += "\" width=\"";
  appendNumber(mask, std::ceil(x1) - std::floor(x0) + 2, 0);
  mask += "\" height=\"";
  appendNumber(mask, std::ceil(y1) - std::floor(y0) + 2, 0);
  mask += "\"><path d=\"" + pathData + "\" fill=\"#fff\"";
  if (rule != nullptr) mask += " fill-rule=\"nonzero\"";
  if (!antialias) mask += " shape-rendering=\"crispEdges\"";
  mask += "/></mask>";
  xml.raw(mask);
  xml.open("g");
  xml.rawAttribute("mask", "url(#" + maskId + ")");
  if (!antialias)
    xml.rawAttribute("shape-rendering", "crispEdges");
  else
    xml.rawAttribute("stroke-linejoin", "round");
  double cx, cy;
  toDevice.apply(b.details().center.X, b.details().center.Y, cx, cy);
  // Channel steps of colour between the pieces of a split edge.
  constexpr int kStepsPerPiece = 4;
  constexpr int kMaxPieces = 64;
  // One gradient per edge colour carries the stops and the centre; each
  // triangle's own gradient only names where its edge lies. All of them go
  // into one definitions block ahead of the triangles.
  std::unordered_map<ARGB, std::string> templates;
  std::string defs = "<defs>", triangles;
  auto templateFor = [&](ARGB edge) {
    auto found = templates.find(edge);
    if (found != templates.end()) return found->second;
    const std::string id = newId('g');
    defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"";
    appendNumber(defs, cx);
    defs += "\" y1=\"";
    appendNumber(defs, cy);
    defs += "\">";
    appendStop(defs, 0, b.color);
    appendStop(defs, 1, edge);
    defs += "</linearGradient>";
    templates.emplace(edge, id);
    return id;
  };
  for (const FanTriangle& t : fan) {
    double ax, ay, bx, by;
    toDevice.apply(t.a.X, t.a.Y, ax, ay);
    toDevice.apply(t.b.X, t.b.Y, bx, by);
    const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
    if (!(len2 > 1e-12)) continue;
    // The foot of the centre on the edge's line: colour is constant along
    // lines parallel to the edge.
    const double u = ((cx - ax) * ex + (cy - ay) * ey) / len2;
    const double fx = ax + u * ex, fy = ay + u * ey;
    if (std::hypot(fx - cx, fy - cy) < 1e-6) continue;  // the centre is on the edge
    const int diff = largestChannelDifference(t.colorA, t.colorB);
    const int pieces = std::clamp((diff + kStepsPerPiece - 1) / kStepsPerPiece, 1, kMaxPieces);
    for (int k = 0; k < pieces; ++k) {
      const double s0 = double(k) / pieces, s1 = double(k + 1) / pieces;
      const std::string base = templateFor(lerpColor(t.colorA, t.colorB, (s0 + s1) / 2));
      const std::string id = newId('g');
      defs += "<linearGradient id=\"" + id + "\" xlink:href=\"#" + base + "\" x2=\"";
      appendNumber(defs, fx);
      defs += "\" y2=\"";
      appendNumber(defs, fy);
      defs += "\"/>";
      triangles += "<path d=\"";
      PathDataWriter triangle(triangles);
      triangle.moveTo(cx, cy);
      triangle.lineTo(ax + ex * s0, ay + ey * s0);
      triangle.lineTo(ax + ex * s1, ay + ey * s1);
      triangle.close();
      triangles += "\" fill=\"url(#" + id + ")\"";
      if (antialias) triangles += " stroke=\"url(#" + id + ")\"";
      triangles += "/>";
    }
  }
  defs += "</defs>";
  xml.raw(defs);
  xml.raw(triangles);
  xml.close();
}

}  // namespace platform::graphics::svg
