// The standalone SVG file of a document: what Export as SVG writes and Copy image rasterises,
// built by the same drawing functions as the screen so that what is exported is what was drawn.
#pragma once

#include <string>

#include "model/document.h"
#include "svg/element.h"

namespace nestrel {

// The file's element tree: the root `svg` sized to the space, the gradient definitions, the
// title, and the root group (flipped for a space whose y axis points up) holding the art.
Element standalone(const GraphicDocument& doc);

// The text of the standalone file. Throws as the drawing does; nothing partial is returned.
std::string toSVG(const GraphicDocument& doc);

}  // namespace nestrel
