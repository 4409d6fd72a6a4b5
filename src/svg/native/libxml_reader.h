// The native XML reader: libxml2 behind the XmlReader shape, configured for untrusted files.
#pragma once

#include <string_view>

#include "svg/xml_tree.h"

namespace nestrel {

// Parses the bytes of an XML file and returns the root element, its text in UTF-8. The encoding
// is the one a byte-order mark or the XML declaration names (UTF-16, ISO-8859-1 and whatever
// else libxml2 knows), UTF-8 otherwise. Never touches
// the network or the file system: external entities and parameter entities are refused rather
// than loaded, internal entities are expanded here within a budget of a mebibyte in all (libxml2
// refuses amplification beyond its own bound first), and libxml2's size and depth limits stay
// on. Throws XmlError with the parser's message and line, or with what was refused.
XmlNode parseXml(std::string_view text);

}  // namespace nestrel
