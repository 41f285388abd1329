// SPDX-License-Identifier: MIT
// A small streaming XML writer for the SVG output. Our own rather than
// libxml2's text writer: the SVG writer needs only elements, attributes and
// text, it writes millions of numbers for a large picture (appended straight
// into one buffer here, with no per-call formatting or encoding layers), and
// XML 1.0 cannot carry most control characters at all, which a general
// writer passes through into a document that no reader accepts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::graphics {

// Receives the document in pieces; false stops the writing.
using XmlSink = std::function<bool(const char* data, std::size_t size)>;

class XmlWriter {
 public:
  explicit XmlWriter(XmlSink sink) : sink_(std::move(sink)) {}

  // Starts element name; attributes follow until the next element, text or
  // end. name must be a literal XML name.
  void open(const char* name);
  // An attribute of the element just opened: the value is escaped.
  void attribute(const char* name, std::string_view value);
  // An attribute whose value the caller knows needs no escaping (numbers,
  // ids, path data of numbers and letters).
  void rawAttribute(const char* name, std::string_view value);
  // Escaped character data inside the current element.
  void text(std::string_view utf8);
  // Ends the innermost open element (as an empty element when it has no
  // content).
  void close();
  // Ends every open element and hands the rest to the sink; false when the
  // sink refused any piece.
  bool finish();

  // Writes markup the caller has escaped (the prolog, prepared definitions)
  // as content of the current element.
  void raw(std::string_view markup);

 private:
  void endStartTag();
  void flushIfLarge();

  XmlSink sink_;
  std::string buffer_;
  std::vector<const char*> open_;
  bool startTagOpen_ = false;
  bool failed_ = false;
};

// Appends utf8 to out escaped for XML: markup characters as entities, in
// attributes also tab, line feed and carriage return as character
// references (so they survive attribute normalisation); characters XML
// cannot carry (other C0 controls, lone surrogates, U+FFFE, U+FFFF) are
// dropped, and malformed UTF-8 becomes U+FFFD.
void appendXmlEscaped(std::string& out, std::string_view utf8, bool inAttribute);

}  // namespace platform::graphics
