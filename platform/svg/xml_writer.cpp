// SPDX-License-Identifier: MIT
#include "platform/svg/xml_writer.h"

#include <cstdint>

namespace platform::graphics {
namespace {

// Bytes kept before a piece goes to the sink.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;

// Length of the UTF-8 sequence at s[i] and its code point; 0 when malformed
// (overlong, surrogate, beyond U+10FFFF or cut short).
std::size_t decodeOne(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

void appendXmlEscaped(std::string& out, std::string_view s, bool inAttribute) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    switch (c) {
      case '&':
        out += "&amp;";
        ++i;
        continue;
      case '<':
        out += "&lt;";
        ++i;
        continue;
      case '>':
        out += "&gt;";
        ++i;
        continue;
      case '"':
        out += inAttribute ? "&quot;" : "\"";
        ++i;
        continue;
      case '\t':
      case '\n':
      case '\r':
        if (inAttribute) {
          out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
        } else {
          out += c;
        }
        ++i;
        continue;
      default: break;
    }
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {  // no XML 1.0 document can hold these
      ++i;
      continue;
    }
    if (b < 0x80) {
      out += c;
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = decodeOne(s, i, cp);
    if (len == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    // C1 controls are allowed but discouraged; U+FFFE and U+FFFF are not
    // characters at all.
    if (cp != 0xFFFE && cp != 0xFFFF && !(cp >= 0x80 && cp < 0xA0)) out.append(s.substr(i, len));
    i += len;
  }
}

void XmlWriter::endStartTag() {
  if (!startTagOpen_) return;
  buffer_ += '>';
  startTagOpen_ = false;
}

void XmlWriter::flushIfLarge() {
  if (buffer_.size() < kFlushSize) return;
  if (!failed_ && !sink_(buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
}

void XmlWriter::open(const char* name) {
  endStartTag();
  flushIfLarge();
  buffer_ += '<';
  buffer_ += name;
  open_.push_back(name);
  startTagOpen_ = true;
}

void XmlWriter::attribute(const char* name, std::string_view value) {
  buffer_ += ' ';
  buffer_ += name;
  buffer_ += "=\"";
  appendXmlEscaped(buffer_, value, true);
  buffer_ += '"';
}

void XmlWriter::rawAttribute(const char* name, std::string_view value) {
  buffer_ += ' ';
  buffer_ += name;
  buffer_ += "=\"";
  buffer_ += value;
  buffer_ += '"';
}

void XmlWriter::raw(std::string_view markup) {
  endStartTag();
  flushIfLarge();
  buffer_.append(markup);
}

void XmlWriter::text(std::string_view utf8) {
  endStartTag();
  appendXmlEscaped(buffer_, utf8, false);
}

void XmlWriter::close() {
  if (open_.empty()) return;
  if (startTagOpen_) {
    buffer_ += "/>";
    startTagOpen_ = false;
  } else {
    buffer_ += "</";
    buffer_ += open_.back();
    buffer_ += '>';
  }
  open_.pop_back();
}

bool XmlWriter::finish() {
  while (!open_.empty()) close();
  buffer_ += '\n';
  if (!failed_ && !sink_(buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
  return !failed_;
}

}  // namespace platform::graphics
