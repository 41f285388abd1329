// SPDX-License-Identifier: MIT
// Text dump of recorded metafiles (format in dump.h).
#include "platform/graphics/dump.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "platform/graphics/image.h"
#include "platform/graphics/overloaded.h"

namespace platform::graphics {
namespace {

// Joins pieces by appending (no operator+ chains, whose inserts some
// compilers misreport as overlapping copies).
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p);
  return s;
}

// Shortest text that reads back as the same float; no negative zero.
std::string num(double v) {
  float f = static_cast<float>(v);
  if (f == 0) f = 0;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string color(ARGB c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08x", static_cast<unsigned>(c));
  return buf;
}

std::string rect(const GpRectF& r) {
  return cat({"[", num(r.X), " ", num(r.Y), " ", num(r.Width), " ", num(r.Height), "]"});
}

std::string transform(const Affine& a) {
  return cat({"transform=[", num(a.m11), " ", num(a.m12), " ", num(a.m21), " ", num(a.m22), " ",
              num(a.dx), " ", num(a.dy), "]"});
}

std::string pathText(PathView path) {
  std::string s = "[";
  const std::size_t n = path.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) s += ' ';
    const std::uint8_t type = path.types[i] & kPointTypeMask;
    std::uint8_t last = path.types[i];
    auto pt = [&](std::size_t k) {
      return cat({num(path.points[k].X), " ", num(path.points[k].Y)});
    };
    if (type == kPointStart) {
      s.append("M ").append(pt(i));
    } else if (type == kPointBezier && i + 2 < n) {
      s.append(cat({"C ", pt(i), " ", pt(i + 1), " ", pt(i + 2)}));
      i += 2;
      last = path.types[i];
    } else {
      s.append("L ").append(pt(i));
    }
    if (last & kPointCloseFigure) s += " Z";
  }
  s.append("]");
  return s;
}

std::string geometry(PathView path) {
  return cat({"path=", pathText(path),
              path.fillMode == FillModeWinding ? " fill=winding" : " fill=alternate"});
}

const char* dashName(DashStyle d) {
  switch (d) {
    case DashStyleSolid: return "solid";
    case DashStyleDash: return "dash";
    case DashStyleDot: return "dot";
    case DashStyleDashDot: return "dashdot";
    case DashStyleDashDotDot: return "dashdotdot";
    case DashStyleCustom: return "custom";
  }
  return "?";
}

const char* capName(int c) {
  switch (c) {
    case LineCapFlat: return "flat";
    case LineCapSquare: return "square";
    case LineCapRound: return "round";
    case LineCapTriangle: return "triangle";
  }
  return "?";
}

const char* joinName(LineJoin j) {
  switch (j) {
    case LineJoinMiter: return "miter";
    case LineJoinBevel: return "bevel";
    case LineJoinRound: return "round";
    case LineJoinMiterClipped: return "miterclipped";
  }
  return "?";
}

std::string pen(const PenData& p) {
  std::string s =
      cat({"pen(", color(p.color), " w=", num(p.width), " dash=", dashName(p.dashStyle)});
  if (p.dashStyle == DashStyleCustom) {
    s += "(";
    for (std::size_t i = 0; i < p.dashes.size(); ++i)
      s.append(i ? "," : "").append(num(p.dashes[i]));
    s += ")";
  }
  s.append(cat({" cap=", capName(p.startCap), "/", capName(p.endCap), "/", capName(p.dashCap),
                " join=", joinName(p.join), ")"}));
  return s;
}

std::string brush(const BrushData& brush) {
  const BrushDetails& b = brush.details();
  switch (brush.kind) {
    case BrushKind::Solid: return cat({"solid(", color(brush.color), ")"});
    case BrushKind::Hatch:
      return cat({"hatch(", std::to_string(b.hatchStyle), " ", color(brush.color), " ",
                  color(b.backColor), ")"});
    case BrushKind::LinearGradient:
      return cat({"linear(", num(b.rect.X), " ", num(b.rect.Y), " ", num(b.rect.Width), " ",
                  num(b.rect.Height), " ", color(brush.color), " ", color(b.color2),
                  b.angled ? cat({" angle=", num(b.angle), b.angleScalable ? " scalable" : ""})
                           : cat({" mode=", std::to_string(b.mode)}),
                  " wrap=", std::to_string(b.wrap), ")"});
    case BrushKind::PathGradient: {
      std::string s = cat({"pathgradient(center=", color(brush.color), " at=(", num(b.center.X),
                           " ", num(b.center.Y), ") surround=["});
      for (std::size_t i = 0; i < b.surround.size(); ++i)
        s.append(i ? " " : "").append(color(b.surround[i]));
      s.append(cat({"] path=", pathText(b.path), ")"}));
      return s;
    }
  }
  return "?";
}

std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    if (c == '\n') {
      q += "\\n";
      continue;
    }
    if (c == '\r') {
      q += "\\r";
      continue;
    }
    q += c;
  }
  q.append("\"");
  return q;
}

std::string imageSource(const ImageSource& source) {
  return std::visit(Overloaded{
                        [](const std::shared_ptr<const BitmapSnapshot>& b) {
                          char fmt[16];
                          std::snprintf(fmt, sizeof fmt, "%x", static_cast<unsigned>(b->format));
                          return cat({"bitmap(", std::to_string(b->width), "x",
                                      std::to_string(b->height), " ", fmt, ")"});
                        },
                        [](const std::shared_ptr<const MetafileContent>& m) {
                          return cat({"metafile(", std::to_string(m->ops.size()), " ops ",
                                      rect(m->frame()), ")"});
                        },
                    },
                    source);
}

std::string opLine(const Op& op) {
  return std::visit(
      Overloaded{
          [](const StrokeOp& s) {
            return cat({callName(s.call), " ", pen(*s.pen), " ", geometry(s.path), " ",
                        transform(s.state->transform)});
          },
          [](const FillOp& f) {
            return cat({callName(f.call), " brush=", brush(f.brush), " ", geometry(f.path), " ",
                        transform(f.state->transform)});
          },
          [](const TextOp& t) {
            return cat({"drawString text=", quoted(t.run->utf8), " family=", quoted(t.run->family),
                        " em=", num(t.run->emSize), " style=", std::to_string(t.run->style),
                        " at=", rect(t.run->layout), " brush=", brush(t.brush), " ",
                        transform(t.state->transform)});
          },
          [](const ImageOp& i) {
            return cat({"drawImage image=", imageSource(i.source), " src=", rect(i.src()),
                        " dest=", rect(i.dest()), " ", transform(i.state->transform)});
          },
          [](const ClearOp& c) {
            return cat({"clear ", color(c.color)});
          },
      },
      op);
}

}  // namespace

void dumpMetafile(GpImage* image, const std::function<void(const std::string&)>& line) {
  GpMetafile* m = asMetafile(image);
  if (m == nullptr) {
    line("not a metafile");
    return;
  }
  const MetafileContent& c = *m->content;
  line(cat({"metafile bounds=", rect(c.frame()), " dpi=", num(c.dpiX), "x", num(c.dpiY),
            " ops=", std::to_string(c.ops.size())}));
  for (const Op& op : c.ops) line(opLine(op));
}

std::string dumpMetafile(GpImage* image) {
  std::string out;
  dumpMetafile(image, [&out](const std::string& text) { out.append(text).append("\n"); });
  return out;
}

}  // namespace platform::graphics
