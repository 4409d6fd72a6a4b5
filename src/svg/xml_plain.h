// A reader for plain XML, the form nearly every SVG file takes, inside the program itself: no
// DOCTYPE, the predefined entities and character references only, names in ASCII, UTF-8.
#pragma once

#include <optional>
#include <string_view>

#include "svg/xml_tree.h"

namespace nestrel {

// The root element of a plain, well-formed document, the same tree a conforming parser gives
// (namespaces resolved, line ends and attribute values normalised, text runs joined across
// comments and CDATA sections). Nothing when the text holds anything else: a DOCTYPE, another
// entity, a name outside ASCII, a declared encoding other than UTF-8, or any fault at all; a full
// parser then reads it and says what is wrong. Never throws for any text; reads it once, without
// recursion.
std::optional<XmlNode> readPlainXml(std::string_view text);

}  // namespace nestrel
