// SPDX-License-Identifier: MIT
// Bitmaps in PDF: one image object each at its own pixel size (the same
// bitmap drawn again is the same object), its alpha a soft mask, mapped
// from its source rectangle onto its destination and clipped to the source
// as playback clips it. Rows are stored as their difference from the row
// above, as PNG's "up" filter, which deflates them far smaller.
#include <algorithm>
#include <new>
#include <unordered_map>

#include "platform/document/bitmap_part.h"
#include "platform/graphics/premultiply.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_format.h"

namespace platform::graphics::pdf {
namespace {

constexpr unsigned char kFilterUp = 2;

// Rows of channels bytes a pixel, each behind its filter byte.
class UpRows {
 public:
  UpRows(int width, int height, int channels)
      : bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels)),
        data_(static_cast<std::size_t>(height) * (bytes_ + 1)),
        above_(bytes_, 0) {}
  // Starts the next row; put() its bytes.
  unsigned char* row(int y) {
    out_ = data_.data() + static_cast<std::size_t>(y) * (bytes_ + 1);
    *out_++ = kFilterUp;
    column_ = 0;
    return out_;
  }
  void put(unsigned char v) {
    out_[column_] = static_cast<unsigned char>(v - above_[column_]);
    above_[column_++] = v;
  }
  const std::vector<unsigned char>& data() const { return data_; }

 private:
  std::size_t bytes_;
  std::vector<unsigned char> data_, above_;
  unsigned char* out_ = nullptr;
  std::size_t column_ = 0;
};

// The colour a clear pixel takes from its neighbours, weighed by their
// alpha: a reader smooths colour and alpha apart, and a clear pixel's own
// black would darken the edges it is smoothed into, where playback, which
// smooths premultiplied pixels, shows the neighbours' colour.
template <typename At>
std::uint32_t bleed(const At& at, int x, int y, int w, int h) {
  std::uint32_t sum[3] = {0, 0, 0}, weight = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const std::uint32_t p = at(nx, ny);  // premultiplied: already weighed
      sum[0] += p >> 16 & 0xff, sum[1] += p >> 8 & 0xff, sum[2] += p & 0xff;
      weight += p >> 24;
    }
  }
  if (weight == 0) return 0;
  std::uint32_t out = 0;
  for (int i = 0; i < 3; ++i)
    out = out << 8 | std::min<std::uint32_t>(255, (sum[i] * 255 + weight / 2) / weight);
  return out;
}

std::string predictor(int colors, int width) {
  return " /DecodeParms <</Predictor 12 /Colors " + std::to_string(colors) +
         " /BitsPerComponent 8 /Columns " + std::to_string(width) + ">>";
}

}  // namespace

std::string Document::imageObject(const BitmapSnapshot& bitmap, int x, int y, int w, int h,
                                  bool interpolate) {
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(bitmap.pixels.get());
  const auto at = [&](int px, int py) {
    return pixels[static_cast<std::size_t>(py + y) * static_cast<std::size_t>(bitmap.width) +
                  static_cast<std::size_t>(px + x)];
  };
  try {
    bool opaque = true;
    for (int py = 0; py < h && opaque; ++py)
      for (int px = 0; px < w && opaque; ++px) opaque = at(px, py) >> 24 == 0xff;
    // Straight colours, clear pixels taking their neighbours'.
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::unique_ptr<UpRows> alpha(opaque ? nullptr : new UpRows(w, h, 1));
    for (int py = 0; py < h; ++py) {
      if (alpha) alpha->row(py);
      for (int px = 0; px < w; ++px) {
        const std::uint32_t p = at(px, py);
        std::uint32_t c = unpremultiply(p) & 0xffffff;
        if (p >> 24 == 0 && alpha) c = bleed(at, px, py, w, h);
        colours[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)] = c;
        if (alpha) alpha->put(static_cast<unsigned char>(p >> 24));
      }
    }
    // Pictures of a palette's colours or fewer (the format's bitmaps are)
    // go out as indices into it, as their PNG does.
    std::unordered_map<std::uint32_t, unsigned> palette;
    std::vector<std::uint32_t> order;
    std::vector<unsigned char> index(colours.size());
    {
      std::uint32_t last = 0xffffffffu;  // no colour: a run of one colour is looked up once
      unsigned lastIndex = 0;
      for (std::size_t i = 0; i < colours.size() && palette.size() <= 256; ++i) {
        if (colours[i] != last) {
          last = colours[i];
          const auto [entry, added] = palette.emplace(last, static_cast<unsigned>(order.size()));
          if (added) order.push_back(last);
          lastIndex = entry->second;
        }
        index[i] = static_cast<unsigned char>(lastIndex);
      }
    }
    std::string colourEntries, packed;
    if (palette.size() <= 256) {
      const int bits = order.size() <= 2 ? 1 : order.size() <= 4 ? 2 : order.size() <= 16 ? 4 : 8;
      const std::size_t rowBytes = (static_cast<std::size_t>(w) * static_cast<std::size_t>(bits) + 7) / 8;
      std::vector<unsigned char> indices(rowBytes * static_cast<std::size_t>(h), 0);
      for (int py = 0; py < h; ++py) {
        unsigned char* row = indices.data() + rowBytes * static_cast<std::size_t>(py);
        for (int px = 0; px < w; ++px) {
          const unsigned v = index[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)];
          const std::size_t bit = static_cast<std::size_t>(px) * static_cast<std::size_t>(bits);
          row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | v << (8 - bits - bit % 8));
        }
      }
      colourEntries = " /ColorSpace [/Indexed /DeviceRGB " + std::to_string(order.size() - 1) + " <";
      static const char kHex[] = "0123456789abcdef";
      for (std::uint32_t c : order)
        for (int shift = 20; shift >= 0; shift -= 4) colourEntries += kHex[c >> shift & 0xf];
      colourEntries += ">] /BitsPerComponent " + std::to_string(bits);
      packed = file.deflate(indices.data(), indices.size(), PdfFile::Data::Indexed);
    } else {
      UpRows rgb(w, h, 3);
      for (int py = 0; py < h; ++py) {
        rgb.row(py);
        for (int px = 0; px < w; ++px) {
          const std::uint32_t c = colours[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)];
          rgb.put(static_cast<unsigned char>(c >> 16));
          rgb.put(static_cast<unsigned char>(c >> 8));
          rgb.put(static_cast<unsigned char>(c));
        }
      }
      colourEntries = " /ColorSpace /DeviceRGB /BitsPerComponent 8" + predictor(3, w);
      packed = file.deflate(rgb.data().data(), rgb.data().size(), PdfFile::Data::Truecolour);
    }
    if (packed.empty()) return {};
    const std::string size = " /Width " + std::to_string(w) + " /Height " + std::to_string(h);
    const std::string smooth = interpolate ? " /Interpolate true" : "";
    std::string entries = "/Type /XObject /Subtype /Image" + size + colourEntries + smooth;
    if (alpha) {
      const std::string coverage =
          file.deflate(alpha->data().data(), alpha->data().size(), PdfFile::Data::Truecolour);
      if (coverage.empty()) return {};
      const int mask = file.reserve();
      file.deflatedStream(mask,
                          "/Type /XObject /Subtype /Image" + size +
                              " /ColorSpace /DeviceGray /BitsPerComponent 8" + smooth +
                              predictor(1, w),
                          coverage);
      entries += " /SMask " + std::to_string(mask) + " 0 R";
    }
    const int image = file.reserve();
    file.deflatedStream(image, entries, packed);
    const std::string name = newName('i');
    xObjects_[name] = image;
    return name;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void Document::writeBitmap(const BitmapSnapshot& bitmap, const GpRectF& src, const GpRectF& dest,
                           InterpolationMode interpolation, const Affine& toDevice) {
  const auto part = document::bitmapPart(bitmap, src, dest, toDevice);
  if (!part) return;
  const auto [m, x0, y0, x1, y1, px, py, pw, ph, clip] = *part;
  const bool interpolate = interpolation != InterpolationModeNearestNeighbor;
  const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(bitmap.pixels.get())) +
                          ' ' + std::to_string(px) + ' ' + std::to_string(py) + ' ' +
                          std::to_string(pw) + ' ' + std::to_string(ph) +
                          (interpolate ? " s" : " n");
  auto found = images_.find(key);
  std::string name;
  if (found != images_.end()) {
    name = found->second;
  } else {
    name = imageObject(bitmap, px, py, pw, ph, interpolate);
    if (name.empty()) return;
    images_.emplace(key, name);
  }
  save();
  if (clip) {
    appendRect(content, GpRectF{static_cast<REAL>(x0), static_cast<REAL>(y0),
                                static_cast<REAL>(x1 - x0), static_cast<REAL>(y1 - y0)},
               m);
    content += "W n\n";
  }
  setFillAlpha(255);
  // The image's unit square, first row at the top, onto its pixels.
  appendConcat(content, m.after(Affine{double(pw), 0, 0, -double(ph), double(px), double(py + ph)}));
  content += '/' + name + " Do\n";
  restore();
}

}  // namespace platform::graphics::pdf
