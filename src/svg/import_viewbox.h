// The size an SVG file declares, read from its text for a file that is embedded as a picture.
#pragma once

#include <optional>
#include <string_view>

#include "model/document.h"

namespace nestrel::svgimport {

// From the first 4000 characters: the first viewBox attribute with four numbers whose width and
// height are positive, or else the first width and height attributes whose values begin with a
// positive number (a unit after it is ignored), or nothing. A decoder is no help here: an SVG
// without a width decodes at a default size that measures nothing.
std::optional<Extent> svgViewBox(std::string_view text);

}  // namespace nestrel::svgimport
