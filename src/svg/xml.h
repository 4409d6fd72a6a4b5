// The XML text of an element tree, as a browser's XMLSerializer writes an SVG tree.
#pragma once

#include <string>
#include <string_view>

#include "svg/element.h"

namespace nestrel {

inline constexpr std::string_view SVG_NAMESPACE = "http://www.w3.org/2000/svg";

// The tree as XML: no declaration, no white space between elements, the SVG namespace declared
// once as the root's first attribute (an `xmlns` attribute in the tree is not written again),
// attributes in the order set, values in double quotation marks with & " < > escaped, text with
// & < > escaped, and an element with neither children nor text written as an empty-element tag.
std::string serialize(const Element& root);

}  // namespace nestrel
