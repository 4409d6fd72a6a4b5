// Drawing a document into the editor's layers: the art, and above it the transparent hit layer
// whose marks are widened so that the SVG engine does the hit testing.
#pragma once

#include <array>
#include <string_view>

#include "model/document.h"
#include "svg/element.h"

namespace nestrel {

enum class Layer { Art, Hit };

// The roles the hit layer fills whether or not they are painted, so that an empty box drawn
// round something can be grabbed by touching inside it.
inline constexpr std::array<std::string_view, 5> CLOSED_ROLES{"rect", "ellipse", "polygon", "image",
                                                              "text"};

// Draws one primitive into a parent: its element, its data-id (the reconciler's key), its matrix,
// then the art layer's paint or the hit layer's widened transparent ink, `tolerance` document
// units beyond the stroke on each side. A group draws its children into its own element.
// Throws as `shape` does; the parent then holds nothing of the failing primitive.
void draw(const Primitive& p, const GraphicDocument& doc, Element& parent, Layer layer,
          double tolerance = 0);

// The hit tolerance in document units at a zoom: constant in screen pixels, so it shrinks as
// the document grows on screen.
double hitTolerance(double scale, bool coarse);

// Replaces the contents of the art layer (gradient definitions first, then the scene) and, when
// given, of the hit layer. The layers' own attributes are left alone. A failure propagates and
// leaves the layers holding what was drawn before it.
void render(const GraphicDocument& doc, Element& art, Element* hit = nullptr, double scale = 1,
            bool coarse = false);

}  // namespace nestrel
