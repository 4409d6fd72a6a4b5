// The CSS an SVG carries: declaration lists, class-only style sheets, and font-family lists.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nestrel::svgimport {

// Property name to value text, as written (names keep their case, values their "!important").
using Declarations = std::map<std::string, std::string>;

// Class name (without its ".") to the declarations its rules give it.
using Stylesheet = std::map<std::string, Declarations>;

// The declarations of a text such as a `style` attribute: "name: value" parts split at ";",
// both trimmed; parts without a ":" are skipped and a later name replaces an earlier one.
Declarations parseDeclarations(std::string_view text);

// The class rules of a `style` element, comments removed, rules for one class merged in order.
// Any selector other than a single class (a type, an id, a descendant, an at-rule) is refused
// with Unconvertible: resolving it is a computation over the tree, which a style table is not.
Stylesheet parseStylesheet(std::string_view css);

// The font stack of a CSS font-family list: families unquoted, the generic names mapped to
// `sans`, `serif` and `mono` (cursive to serif, fantasy to sans), and `sans` appended unless the
// stack already ends in a generic. An empty or absent list gives `sans` alone.
//
// Not to be confused with nestrel::fontStack(), the stack the editor writes for its own text.
std::vector<std::string> fontStack(std::optional<std::string_view> families);

}  // namespace nestrel::svgimport
