// The SVG element of one primitive, geometry only: the element and its geometry attributes.
#pragma once

#include <span>
#include <string>

#include "model/document.h"
#include "svg/element.h"

namespace nestrel {

// The element of a primitive with its geometry attributes in order (a group's `g` carries its
// matrix). Throws RenderError "a primitive of role {role} is not one of the nine", and the range
// error of fmt for a number that is not finite or a required number that is absent.
Element shape(const Primitive& p);

// "matrix(a b c d e f)", each number with fmt.
std::string matrixText(const Matrix& m);

// A font stack as a CSS font-family: generics by their CSS names, other families quoted, joined
// by ", ".
std::string fontFamily(std::span<const std::string> stack);

}  // namespace nestrel
