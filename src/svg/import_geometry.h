// The geometry of one SVG shape element as a primitive, with its matrix baked into its
// coordinates or, for the axis-aligned roles under a rotation or skew, carried as its transform.
#pragma once

#include <optional>
#include <string_view>

#include "geometry/transforms.h"
#include "model/document.h"
#include "svg/import_css.h"
#include "svg/xml_tree.h"

namespace nestrel::svgimport {

// Whether an element of this tag keeps m as its own transform: m turns or skews, and the tag
// is not one whose coordinates can hold that (a path, line, polyline or polygon).
bool carriesMatrix(std::string_view tag, const Matrix& m);

// The primitive of a shape element under the matrix m, with the merged declarations (for a
// text's font and size), without identifier or style; nothing when the element draws no shape
// (no path data, a zero size, fewer than two points, blank text). Throws Unconvertible for a
// tag it does not know, a text with nested runs, a path that does not begin with a move, and
// the refusals of the path and transform readers.
std::optional<Primitive> geometryOf(const XmlNode& element, const Matrix& m,
                                    const Declarations& all);

// The tight box of a path, line, polyline or polygon in its own coordinates (curves by their
// extremes, not their control points), or nothing for other tags and for no geometry. Paint on
// the object's bounding box needs it once a rotation has been baked into the coordinates.
std::optional<Box> untransformedBounds(const XmlNode& element);

}  // namespace nestrel::svgimport
