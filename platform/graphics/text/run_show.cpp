// SPDX-License-Identifier: MIT
// A laid-out run as text: glyphs of its faces with the characters they show,
// so a vector surface keeps it as text (fonts embedded, searchable) where
// the raster path fills outlines.
#include <cairo.h>

#include <vector>

#include "platform/graphics/text/run_drawing.h"

namespace platform::graphics::text {
namespace {

// Bytes of the UTF-8 sequence that starts with lead.
int utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

}  // namespace

void showRunText(cairo_t* cr, const Run& run) {
  cairo_save(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  // The outlines layout measured: unhinted, at any size.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_size(cr, run.emSize);
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  for (const RunLine& line : run.lines) {
    std::size_t at = 0;  // byte of line.utf8 that the next glyph shows
    std::uint32_t g = line.firstGlyph;
    const std::uint32_t end = line.firstGlyph + line.glyphCount;
    while (g < end && g < run.glyphs.size()) {
      // One call per stretch of glyphs of one face; each glyph shows one
      // character (layout gives every shown character one glyph).
      const std::uint32_t face = run.glyphs[g].face;
      const std::size_t begin = at;
      glyphs.clear();
      clusters.clear();
      for (; g < end && g < run.glyphs.size() && run.glyphs[g].face == face; ++g) {
        const Glyph& glyph = run.glyphs[g];
        glyphs.push_back({glyph.index, glyph.x, glyph.y});
        const int bytes =
            at < line.utf8.size() ? utf8Length(static_cast<unsigned char>(line.utf8[at])) : 0;
        at += static_cast<std::size_t>(bytes);
        clusters.push_back({bytes, 1});
      }
      if (face >= run.faces.size() || run.faces[face].get() == nullptr) continue;
      cairo_set_font_face(cr, run.faces[face].get());
      // The characters go along only when they are exactly the glyphs'
      // (cairo refuses clusters that do not cover the text, for good).
      if (at <= line.utf8.size()) {
        cairo_show_text_glyphs(cr, line.utf8.data() + begin, static_cast<int>(at - begin),
                               glyphs.data(), static_cast<int>(glyphs.size()), clusters.data(),
                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
      } else {
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
      }
    }
  }
  for (const GpRectF& bar : run.bars) cairo_rectangle(cr, bar.X, bar.Y, bar.Width, bar.Height);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace platform::graphics::text
