// SPDX-License-Identifier: MIT
#include "host/cli/gallery_page.h"

#include <cstdio>
#include <map>

namespace host::cli {
namespace {

// Cards never grow wider than the window: long names wrap anywhere, and
// the grid makes as many columns as fit.
constexpr const char* kStyle = R"(
  body { font: 14px/1.4 sans-serif; margin: 16px; background: #f4f4f4; color: #222; }
  h1 { font-size: 20px; margin: 0 0 4px; }
  h2 { font-size: 16px; margin: 24px 0 8px; overflow-wrap: anywhere; }
  p.counts { margin: 0 0 8px; color: #555; }
  ul.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(210px, 1fr));
            gap: 12px; list-style: none; margin: 0; padding: 0; }
  li.card { background: #fff; border: 1px solid #ddd; border-radius: 4px; padding: 8px;
            min-width: 0; }
  a.thumb { display: flex; align-items: center; justify-content: center; height: 200px;
            background: repeating-conic-gradient(#e8e8e8 0 25%, #fff 0 50%) 0 0 / 16px 16px; }
  a.thumb img { max-width: 100%; max-height: 200px; height: auto; }
  div.missing { display: flex; align-items: center; justify-content: center; height: 200px;
                background: #fbeaea; color: #a00; }
  .name { font-weight: bold; overflow-wrap: anywhere; margin-top: 6px; }
  .meta { color: #555; }
  .error { color: #a00; overflow-wrap: anywhere; }
  ul.folders { list-style: none; padding: 0; columns: 20em; }
  ul.folders li { overflow-wrap: anywhere; margin: 2px 0; }
)";

// up leads from the page to the gallery's folder: "" or "../".
void appendItem(std::string& out, const GalleryItem& item, const std::string& up) {
  const auto link = [&](const std::string& path) { return htmlEscape(up + urlPath(path)); };
  out += "  <li class=\"card\">\n";
  if (!item.thumbnail.empty()) {
    // Lazy: a browser fetches only the thumbnails scrolled near.
    out += "   <a class=\"thumb\" href=\"" + link(item.png) + "\"><img loading=\"lazy\" src=\"" +
           link(item.thumbnail) + "\" alt=\"" + htmlEscape(item.name) + "\"";
    if (item.thumbnailWidth > 0 && item.thumbnailHeight > 0) {
      out += " width=\"" + std::to_string(item.thumbnailWidth) + "\" height=\"" +
             std::to_string(item.thumbnailHeight) + "\"";
    }
    out += "></a>\n";
  } else {
    out += "   <div class=\"missing\">no picture</div>\n";
  }
  out += "   <div class=\"name\">" + htmlEscape(item.name) + "</div>\n";
  if (!item.version.empty() || !item.size.empty()) {
    out += "   <div class=\"meta\">" + htmlEscape(item.version) +
           (item.version.empty() || item.size.empty() ? "" : ", ") + htmlEscape(item.size) +
           "</div>\n";
  }
  if (!item.error.empty()) out += "   <div class=\"error\">" + htmlEscape(item.error) + "</div>\n";
  if (!item.png.empty() || !item.svg.empty()) {
    out += "   <div class=\"meta\">";
    if (!item.png.empty()) out += "<a href=\"" + link(item.png) + "\">PNG</a>";
    if (!item.png.empty() && !item.svg.empty()) out += " · ";
    if (!item.svg.empty()) out += "<a href=\"" + link(item.svg) + "\">SVG</a>";
    out += "</div>\n";
  }
  out += "  </li>\n";
}

std::string head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         htmlEscape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
}

std::string countText(std::size_t pictures, std::size_t failed) {
  return std::to_string(pictures) + (pictures == 1 ? " picture" : " pictures") +
         (failed > 0 ? ", " + std::to_string(failed) + " with errors" : "");
}

std::size_t failures(const std::vector<const GalleryItem*>& items) {
  std::size_t n = 0;
  for (const auto* item : items) n += item->error.empty() ? 0 : 1;
  return n;
}

}  // namespace

std::string htmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string urlPath(const std::string& path) {
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::string galleryPage(const std::string& title, const std::vector<GalleryItem>& items) {
  std::map<std::string, std::vector<const GalleryItem*>> byFolder;
  for (const auto& item : items) byFolder[item.folder].push_back(&item);
  std::size_t failed = 0;
  for (const auto& [folder, list] : byFolder) failed += failures(list);
  std::string out = head(title) + "<h1>" + htmlEscape(title) + "</h1>\n<p class=\"counts\">" +
                    countText(items.size(), failed) + "</p>\n";
  for (const auto& [folder, list] : byFolder) {
    if (!folder.empty() || byFolder.size() > 1) {
      out += "<h2>" + htmlEscape(folder.empty() ? "(top folder)" : folder) + "</h2>\n";
    }
    out += "<ul class=\"grid\">\n";
    for (const GalleryItem* item : list) appendItem(out, *item, "");
    out += "</ul>\n";
  }
  return out + "</body>\n</html>\n";
}

std::vector<GalleryPage> galleryPages(const std::string& title,
                                      const std::vector<GalleryItem>& items,
                                      std::size_t onePageMax) {
  if (items.size() <= onePageMax) return {{"index.html", galleryPage(title, items)}};
  std::map<std::string, std::vector<const GalleryItem*>> byFolder;
  for (const auto& item : items) byFolder[item.folder].push_back(&item);
  std::size_t failed = 0;
  for (const auto& [folder, list] : byFolder) failed += failures(list);
  std::vector<GalleryPage> pages(1);
  std::string index = head(title) + "<h1>" + htmlEscape(title) + "</h1>\n<p class=\"counts\">" +
                      countText(items.size(), failed) + " in " + std::to_string(byFolder.size()) +
                      (byFolder.size() == 1 ? " folder" : " folders") +
                      "</p>\n<ul class=\"folders\">\n";
  std::size_t number = 0;
  for (const auto& [folder, list] : byFolder) {
    // Numbered in the folders' order: any folder name makes a safe file name.
    const std::string file =
        std::string(kGalleryPagesFolder) + "/folder-" + std::to_string(++number) + ".html";
    const std::string name = folder.empty() ? "(top folder)" : folder;
    const std::string counts = countText(list.size(), failures(list));
    index += " <li><a href=\"" + htmlEscape(urlPath(file)) + "\">" + htmlEscape(name) +
             "</a> <span class=\"meta\">" + counts + "</span></li>\n";
    std::string page = head(name + " - " + title) +
                       "<p><a href=\"../index.html\">All folders</a></p>\n<h1>" + htmlEscape(name) +
                       "</h1>\n<p class=\"counts\">" + counts + "</p>\n<ul class=\"grid\">\n";
    for (const GalleryItem* item : list) appendItem(page, *item, "../");
    pages.push_back({file, page + "</ul>\n</body>\n</html>\n"});
  }
  pages[0] = {"index.html", index + "</ul>\n</body>\n</html>\n"};
  return pages;
}

}  // namespace host::cli
