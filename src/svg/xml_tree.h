// A parsed XML document as plain data: the one shape the SVG importer reads, whichever parser
// (libxml2 natively, the browser's DOMParser in the pages) produced it.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nestrel {

inline constexpr std::string_view XLINK_NAMESPACE = "http://www.w3.org/1999/xlink";

// Deeper trees are refused by every reader: the importer walks the tree recursively, and
// libxml2 draws the same line when it is not told to allow huge documents.
inline constexpr std::size_t MAX_XML_DEPTH = 256;

struct XmlAttribute {
  std::string ns;     // namespace URI; empty for an attribute in no namespace
  std::string name;   // local name
  std::string value;  // entities already substituted
};

// An element, or a run of character data (text and CDATA alike) when `name` is empty.
// Namespace declarations are resolved into `ns` and are not attributes here.
struct XmlNode {
  std::string ns;    // namespace URI of an element; empty for none
  std::string name;  // local name of an element; empty for text
  std::vector<XmlAttribute> attributes;
  std::vector<XmlNode> children;  // elements and text, in document order
  std::string text;               // the characters of a text node

  bool isElement() const { return !name.empty(); }

  // The value of the attribute with that local name and namespace (none by default), or null.
  const std::string* attribute(std::string_view localName, std::string_view ns = {}) const;

  // All the character data inside, in document order, as the DOM's textContent gives it.
  std::string textContent() const;
};

// A reader could not give a tree: the text is not well-formed XML, or asks for something a
// reader refuses to do (load an external entity, expand entities without bound, nest deeper
// than MAX_XML_DEPTH). The message says which, and where when the parser knows.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a whole document and returns its root element, or throws XmlError.
using XmlReader = std::function<XmlNode(std::string_view text)>;

}  // namespace nestrel
