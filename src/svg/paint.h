// How a primitive's style becomes SVG paint attributes: its resolved style, each paint as an SVG
// paint value, and the art layer's paint attributes.
#pragma once

#include <string>

#include "model/document.h"
#include "svg/element.h"

namespace nestrel {

// The colour that says "this paint could not be resolved": nobody would choose it.
inline constexpr std::string_view UNRESOLVED_PAINT = "#ff00ff";

// The style a primitive resolves to: the referenced entry of the style table (the empty style
// when the table has none of that name), or else the primitive's own inline fill and stroke.
Style styleOf(const Primitive& p, const GraphicDocument& doc);

// A paint as an SVG paint value: a declared paint server as "url(#name)", a literal colour and
// "none" as themselves, a colour token as the chrome's colour of that name; anything that cannot
// be resolved as UNRESOLVED_PAINT.
std::string svgPaint(const Paint& paint, const GraphicDocument& doc);

// Sets the art layer's paint attributes of a primitive drawn in the given style.
void applyStyle(Element& element, const Style& style, const Primitive& p,
                const GraphicDocument& doc);

// The name a reference points at: the text between its first and second full stops
// ("paints.p-1" names p-1), or nothing when the target has no full stop.
std::optional<std::string_view> referencedName(const Reference& reference);

}  // namespace nestrel
