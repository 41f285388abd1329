// SPDX-License-Identifier: MIT
// The pages of pixwright gallery: every picture of a batch with its
// thumbnail, name, version, size or error, grouped by folder in a grid; a
// large gallery as an index of folders and a page for each.
// Plain HTML and CSS with links relative to the page, so it reads the same
// without JavaScript and opened straight from disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host::cli {

struct GalleryItem {
  std::string name;    // the input's path below its folder operand: "ANIMALS/CAT.WPG"
  std::string folder;  // the heading it goes under ("" for the top)
  // Relative to the page; empty when not written.
  std::string thumbnail, png, svg;
  std::int32_t thumbnailWidth = 0, thumbnailHeight = 0;
  std::string version;  // "WPG 2.0", or empty when unknown
  std::string size;     // "2.00 x 1.00 in, 192 x 96 px", or empty
  std::string error;    // empty when the picture was converted
};

// One page of every item, grouped by folder.
std::string galleryPage(const std::string& title, const std::vector<GalleryItem>& items);

// Where the pages of a large gallery's folders go, below the gallery.
inline constexpr const char* kGalleryPagesFolder = "pages";
inline constexpr std::size_t kGalleryOnePageDefault = 500;

struct GalleryPage {
  std::string path;  // below the gallery's folder: "index.html", "pages/folder-3.html"
  std::string html;
};

// Up to onePageMax items: galleryPage alone. More: index.html lists the
// folders with their counts, each linking to a page of its own pictures,
// so no page holds thousands of cards.
std::vector<GalleryPage> galleryPages(const std::string& title,
                                      const std::vector<GalleryItem>& items,
                                      std::size_t onePageMax);

// Text for HTML element content and attribute values.
std::string htmlEscape(const std::string& text);
// A relative path as a URL path: each byte outside the unreserved set
// percent-encoded, the slashes kept.
std::string urlPath(const std::string& path);

}  // namespace host::cli
