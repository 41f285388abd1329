// SPDX-License-Identifier: MIT
// Bitmaps in SVG: one <image> each, a PNG of the bitmap at its own pixel
// size, mapped from its source rectangle onto its destination and clipped
// to the source as playback clips it.
#include "platform/document/bitmap_part.h"
#include "platform/svg/png_bytes.h"
#include "platform/svg/svg_document.h"

namespace platform::graphics::svg {
namespace {

// The part (x, y, w, h) of the bitmap as PNG; empty when out of memory.
std::string encodePng(const BitmapSnapshot& bitmap, int x, int y, int w, int h) {
  const auto* pixels = reinterpret_cast<const unsigned char*>(bitmap.pixels.get()) +
                       (static_cast<std::ptrdiff_t>(y) * bitmap.width + x) * 4;
  return pngBytes(pixels, static_cast<std::ptrdiff_t>(bitmap.width) * 4, w, h);
}

void appendBase64(std::string& out, const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
}

}  // namespace

void Document::writeBitmap(const BitmapSnapshot& bitmap, const GpRectF& src, const GpRectF& dest,
                           InterpolationMode interpolation, const Affine& toDevice) {
  const auto part = document::bitmapPart(bitmap, src, dest, toDevice);
  if (!part) return;
  const auto [m, x0, y0, x1, y1, px, py, pw, ph, clip] = *part;
  const std::string png = encodePng(bitmap, px, py, pw, ph);
  if (png.empty()) return;
  std::string clipId;
  if (clip) {
    clipId = newId('c');
    std::string def = "<clipPath id=\"" + clipId + "\"><rect x=\"";
    appendNumber(def, x0, 4);
    def += "\" y=\"";
    appendNumber(def, y0, 4);
    def += "\" width=\"";
    appendNumber(def, x1 - x0, 4);
    def += "\" height=\"";
    appendNumber(def, y1 - y0, 4);
    def += "\"/></clipPath>";
    xml.raw(def);
  }
  std::string transform;
  appendMatrix(transform, m);
  xml.open("image");
  if (px != 0) xml.rawAttribute("x", std::to_string(px));
  if (py != 0) xml.rawAttribute("y", std::to_string(py));
  xml.rawAttribute("width", std::to_string(pw));
  xml.rawAttribute("height", std::to_string(ph));
  xml.rawAttribute("transform", transform);
  xml.rawAttribute("preserveAspectRatio", "none");
  if (!clipId.empty()) xml.rawAttribute("clip-path", "url(#" + clipId + ")");
  if (interpolation == InterpolationModeNearestNeighbor) {
    // The SVG 1.1 keyword, and the CSS one that browsers honour.
    xml.rawAttribute("image-rendering", "optimizeSpeed");
    xml.rawAttribute("style", "image-rendering:pixelated");
  }
  std::string href = "data:image/png;base64,";
  appendBase64(href, png);
  xml.rawAttribute("xlink:href", href);
  xml.close();
}

}  // namespace platform::graphics::svg
