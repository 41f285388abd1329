// SPDX-License-Identifier: MIT
// Text runs in SVG: a <text> element per run, one <tspan> per line placed at
// the origin playback gives its first glyph, with the family playback
// resolved (and a generic one behind it) so the text stays searchable and
// editable; or, on request, the glyph outlines playback fills.
#include <algorithm>
#include <cctype>

#include "platform/cairo_path/scratch_path.h"
#include "platform/graphics/text/run_drawing.h"
#include "platform/svg/svg_document.h"

namespace platform::graphics::svg {
namespace {

// The generic family a reader should fall back to for family.
const char* genericFamily(const std::string& family) {
  std::string f;
  for (char c : family) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&f](const char* part) { return f.find(part) != std::string::npos; };
  if (has("mono") || has("courier") || has("console") || has("typewriter")) return "monospace";
  if (has("sans") || has("helv") || has("arial") || has("gothic")) return "sans-serif";
  if (has("serif") || has("times") || has("roman") || has("georgia") || has("garamond") ||
      has("book") || has("schoolbook") || has("palatino"))
    return "serif";
  return "sans-serif";
}

// A family name as a CSS font-family item: quoted, with quotes and
// backslashes escaped.
std::string quotedFamily(const std::string& family) {
  std::string q = "'";
  for (char c : family) {
    if (c == '\'' || c == '\\') q += '\\';
    q += c;
  }
  q += '\'';
  return q;
}

}  // namespace

void Document::writeText(const TextOp& op, const Affine& toDevice) {
  const text::Run& run = *op.run;
  const bool clipped = run.clip;
  if (clipped) {
    std::string clip;
    appendRectData(clip, run.clipRect, toDevice);
    openClippedGroup(clip);
  }
  if (options.textAsPaths) {
    const Paint paint = brushPaint(op.brush, toDevice);
    std::string d;
    appendCairoPathData(d, runOutlinePath(run, toDevice).get());
    if (paint.visible() && !d.empty()) {
      xml.open("path");
      xml.rawAttribute("d", d);
      xml.rawAttribute("fill-rule", "nonzero");
      setPaint("fill", paint);
      if (!op.state->antialias) xml.rawAttribute("shape-rendering", "crispEdges");
      xml.close();
    }
  } else {
    // The element keeps world units under the whole transform, so the font
    // size and positions are the run's own.
    Paint paint = brushPaint(op.brush, Affine{});
    if (op.brush.kind == BrushKind::Hatch && paint.visible()) {
      // The cell stays in output pixels: a pattern that undoes the
      // element's transform.
      Affine inverse;
      const double det = toDevice.determinant();
      inverse.m11 = toDevice.m22 / det;
      inverse.m12 = -toDevice.m12 / det;
      inverse.m21 = -toDevice.m21 / det;
      inverse.m22 = toDevice.m11 / det;
      inverse.dx = -(inverse.m11 * toDevice.dx + inverse.m21 * toDevice.dy);
      inverse.dy = -(inverse.m12 * toDevice.dx + inverse.m22 * toDevice.dy);
      const std::string id = newId('h');
      std::string def = "<defs><pattern id=\"" + id + "\" xlink:href=\"" +
                        paint.value.substr(4, paint.value.size() - 5) + "\" patternTransform=\"";
      appendMatrix(def, inverse);
      def += "\"/></defs>";
      xml.raw(def);
      paint.value = "url(#" + id + ')';
    }
    if (paint.visible()) {
      std::string transform, number;
      appendMatrix(transform, toDevice);
      xml.open("text");
      xml.rawAttribute("transform", transform);
      xml.attribute("font-family", quotedFamily(run.family) + ", " + genericFamily(run.family));
      appendNumber(number, run.emSize, 4);
      xml.rawAttribute("font-size", number);
      if (run.style & FontStyleBold) xml.rawAttribute("font-weight", "bold");
      if (run.style & FontStyleItalic) xml.rawAttribute("font-style", "italic");
      if (run.style & (FontStyleUnderline | FontStyleStrikeout)) {
        std::string decoration;
        if (run.style & FontStyleUnderline) decoration = "underline";
        if (run.style & FontStyleStrikeout)
          decoration += decoration.empty() ? "line-through" : " line-through";
        xml.rawAttribute("text-decoration", decoration);
      }
      setPaint("fill", paint);
      xml.rawAttribute("xml:space", "preserve");
      for (const text::RunLine& line : run.lines) {
        if (line.glyphCount == 0 || line.firstGlyph >= run.glyphs.size()) continue;
        const text::Glyph& first = run.glyphs[line.firstGlyph];
        xml.open("tspan");
        number.clear();
        appendNumber(number, first.x, 4);
        xml.rawAttribute("x", number);
        number.clear();
        appendNumber(number, first.y, 4);
        xml.rawAttribute("y", number);
        xml.text(line.utf8);
        xml.close();
      }
      xml.close();
    }
  }
  if (clipped) xml.close();
}

}  // namespace platform::graphics::svg
