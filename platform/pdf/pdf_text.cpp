// SPDX-License-Identifier: MIT
// Text runs in PDF: the glyph outlines playback fills, filled with the run's
// brush, and beneath them each line's characters as invisible text (render
// mode 3) spread over the line's extent, so that text extraction, search and
// copying find the words. The invisible text uses Type 3 fonts whose glyphs
// draw nothing: one-byte codes given out as characters come, their Unicode
// in a ToUnicode map.
#include <algorithm>

#include "platform/cairo_path/scratch_path.h"
#include "platform/graphics/text/run_drawing.h"
#include "platform/graphics/text/utf.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_format.h"

namespace platform::graphics::pdf {
namespace {

// The advance each invisible character has, in thousandths of the em.
constexpr int kAdvance = 500;

void appendHex(std::string& out, unsigned v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[v >> shift & 0xf];
}

void appendUtf16Hex(std::string& out, char32_t c) {
  if (c < 0x10000) {
    appendHex(out, c, 4);
    return;
  }
  c -= 0x10000;
  appendHex(out, 0xd800 + (c >> 10), 4);
  appendHex(out, 0xdc00 + (c & 0x3ff), 4);
}

}  // namespace

void Document::writeText(const TextOp& op, const Affine& toDevice) {
  const text::Run& run = *op.run;
  std::string outline;
  if (!appendCairoPath(outline, runOutlinePath(run, toDevice).get())) outline.clear();
  save();
  if (run.clip) {
    appendRect(content, run.clipRect, toDevice);
    content += "W n\n";
  }
  if (!outline.empty()) {
    const double page[4] = {0, 0, double(width), double(height)};
    fill(outline, true, op.brush, toDevice, page);
  }
  // The words under the ink, in the run's own units.
  bool opened = false;
  for (const text::RunLine& line : run.lines) {
    if (line.glyphCount == 0 || line.firstGlyph >= run.glyphs.size() || line.utf8.empty()) continue;
    const std::size_t lastIndex =
        std::min<std::size_t>(run.glyphs.size(), line.firstGlyph + std::size_t{line.glyphCount}) - 1;
    const text::Glyph& first = run.glyphs[line.firstGlyph];
    const text::Glyph& last = run.glyphs[lastIndex];
    const double end = last.ink.Width > 0 ? double(last.ink.X) + last.ink.Width
                                          : last.x + run.emSize * kAdvance / 1000.0;
    const double extent = std::max(end - first.x, run.emSize * 0.1);
    if (!opened) {
      appendConcat(content, toDevice);
      content += "BT\n3 Tr\n";
      opened = true;
    }
    // The em is in the text matrix (size 1), flipped upright: the run's
    // world units run down.
    std::string tm;
    appendExact(tm, run.emSize);
    content += tm + " 0 0 -" + tm + ' ';
    appendExact(content, first.x);
    content += ' ';
    appendExact(content, first.y);
    content += " Tm\n";
    showInvisibleLine(line.utf8, extent / run.emSize);
  }
  if (opened) content += "ET\n";
  restore();
}

void Document::showInvisibleLine(const std::string& utf8, double ems) {
  const std::u16string units = text::utf16FromUtf8(utf8);
  const std::vector<char32_t> chars =
      text::decodeUtf16(reinterpret_cast<const WCHAR16*>(units.data()), units.size());
  std::size_t count = 0;
  for (char32_t c : chars) count += c >= 0x20;
  if (count == 0 || !(ems > 0)) return;
  // Horizontal scaling spreads the characters over the line.
  std::string scaling;
  appendNumber(scaling, 100 * ems * 1000 / (kAdvance * double(count)), 3);
  content += scaling + " Tz\n";
  std::size_t font = SIZE_MAX;
  std::string codes;
  auto flush = [&] {
    if (codes.empty()) return;
    content += '<' + codes + "> Tj\n";
    codes.clear();
  };
  for (char32_t c : chars) {
    if (c < 0x20) continue;
    auto found = codes_.find(c);
    if (found == codes_.end()) {
      if (textFonts_.empty() || textFonts_.back().chars.size() == 256) {
        textFonts_.push_back(TextFont{0, newName('t'), {}});
      }
      TextFont& f = textFonts_.back();
      found = codes_.emplace(c, std::pair{textFonts_.size() - 1, static_cast<unsigned char>(f.chars.size())}).first;
      f.chars.push_back(c);
    }
    if (found->second.first != font) {
      flush();
      font = found->second.first;
      content += '/' + textFonts_[font].name + " 1 Tf\n";
    }
    appendHex(codes, found->second.second, 2);
  }
  flush();
}

void Document::finishResources() {
  if (textFonts_.empty()) return;
  const int glyph = file.stream("", std::to_string(kAdvance) + " 0 d0\n", false);
  for (TextFont& f : textFonts_) {
    std::string differences = "[0", widths = "[";
    for (std::size_t i = 0; i < f.chars.size(); ++i) {
      differences += " /g";
      widths += std::to_string(kAdvance) + ' ';
    }
    differences += ']';
    widths += ']';
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo "
        "<</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n/CMapName /Adobe-Identity-UCS "
        "def\n/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (std::size_t i = 0; i < f.chars.size(); i += 100) {
      const std::size_t n = std::min<std::size_t>(100, f.chars.size() - i);
      cmap += std::to_string(n) + " beginbfchar\n";
      for (std::size_t k = i; k < i + n; ++k) {
        cmap += '<';
        appendHex(cmap, static_cast<unsigned>(k), 2);
        cmap += "> <";
        appendUtf16Hex(cmap, f.chars[k]);
        cmap += ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicode = file.stream("", cmap);
    fonts_[f.name] = file.object(
        "<</Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs <</g " +
        std::to_string(glyph) + " 0 R>> /Encoding <</Type /Encoding /Differences " + differences +
        ">> /FirstChar 0 /LastChar " + std::to_string(f.chars.size() - 1) + " /Widths " + widths +
        " /Resources <<>> /ToUnicode " + std::to_string(toUnicode) + " 0 R>>");
  }
}

}  // namespace platform::graphics::pdf
