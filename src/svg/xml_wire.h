// The element tree as the page hands it over from the browser's XML parser: one string read in a
// single pass, with none of the quoting a JSON text would need.
#pragma once

#include <string_view>

#include "svg/xml_tree.h"

namespace nestrel {

// The five marks of the form. No XML 1.0 document can hold these characters, even as character
// references, so they never occur inside a name, a value or a text.
inline constexpr char WIRE_ELEMENT = '\x01';    // then namespace, WIRE_PART, local name
inline constexpr char WIRE_PART = '\x02';       // between the parts of an element or attribute
inline constexpr char WIRE_ATTRIBUTE = '\x03';  // then namespace, WIRE_PART, name, WIRE_PART, value
inline constexpr char WIRE_END = '\x04';        // after an element's children
inline constexpr char WIRE_TEXT = '\x05';       // then the characters of one run of text

// The root element of a tree in that form: an element's attributes follow its name, then its
// children (elements and runs of text) in document order, then WIRE_END. Throws XmlError for
// anything else (a truncated tree, a second root, a mark out of place).
XmlNode readWireTree(std::string_view wire);

}  // namespace nestrel
