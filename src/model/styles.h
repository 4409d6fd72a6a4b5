// The content-named style table, and the pure colour, width and fill changes.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "model/document.h"

namespace nestrel {

// "s-" and the fnv1a of the style's canonical text.
std::string styleName(const Style& style);

// Stores the pruned, quantised style under its content-derived name (suffixed "-2", "-3", ...
// when a different set already holds that name) and returns the name.
std::string intern(GraphicDocument& doc, const Style& style);

// "styled" on a text run, where "style" is the slant; "style" on every other role.
std::string_view styleKeyFor(std::string_view role);

// The field that holds a primitive's style reference.
std::optional<std::string>& styleRef(Primitive& p);
const std::optional<std::string>& styleRef(const Primitive& p);

// Every style name the scene references, at any depth.
std::set<std::string> reachable(const GraphicDocument& doc);

// Removes the style entries nothing references.
void collectGarbage(GraphicDocument& doc);

// Whether the primitive has an interior to paint.
bool canFill(const Primitive& p);

// A change from (style, primitive) to a new style, or nothing when it does not apply.
using StyleChange = std::function<std::optional<Style>(const Style&, const Primitive&)>;

StyleChange recolour(std::string colour);
StyleChange rewidth(double width);
StyleChange refill(bool on, std::string colour);

}  // namespace nestrel
