// Gradients become the document's paint servers and ramps, named by their content, and an
// element's declarations become its style.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "geometry/transforms.h"
#include "model/document.h"
#include "svg/import_colour.h"
#include "svg/import_css.h"
#include "svg/xml_tree.h"

namespace nestrel::svgimport {

// What painting one element needs to know about where its coordinates went.
struct PaintPlace {
  // The matrix baked into the element's coordinates (IDENTITY when it carries its matrix, which
  // then moves its paint as well). A gradient in user space moves with it.
  Matrix baked = IDENTITY;
  // The element's box before the matrix, wanted only for a gradient on the object's bounding
  // box when `baked` turns or skews: the box the browser measures has then changed shape.
  std::function<std::optional<Box>()> ownBounds;
};

// An element's own declarations, as the cascade gives them (attributes, class rules, style).
using Gather = std::function<Declarations(const XmlNode&)>;

class PaintServers {
 public:
  // Collects every linearGradient and radialGradient in the tree by id (a later one replacing
  // an earlier); `space` resolves percentages of the viewport. `gather` reads a stop's own
  // declarations, and the `color` every stop inherits, for a stop colour of currentColor.
  PaintServers(const XmlNode& root, const Space& space, Gather gather);

  // The reference to the paint server for the gradient of that id as the element at `place`
  // sees it, declaring it and its ramp in the document the first time. Throws Unconvertible for
  // an id that names no gradient, a gradient without stops or with decreasing stops, a stop
  // colour that is not a literal and an unknown spreadMethod.
  Reference reference(GraphicDocument& doc, const std::string& id, const PaintPlace& place);

 private:
  // A gradient's attributes with those its href chain lends it, resolved once per gradient:
  // a long chain used by many shapes would otherwise be walked for every use.
  struct Resolved {
    std::map<std::string, std::string, std::less<>> attributes;
    const XmlNode* stops = nullptr;  // the gradient of the chain that holds the stops
  };

  void collect(const XmlNode& n, const std::string& colour);
  const XmlNode* gradient(const std::string& id) const;
  const Resolved& resolve(const XmlNode& g);
  std::string rampName(GraphicDocument& doc, const XmlNode& holder);

  Gather gather_;
  std::map<std::string, const XmlNode*> gradients_;
  std::map<const XmlNode*, std::string> stopColours_;  // the `color` of every stop
  std::map<const XmlNode*, Resolved> resolved_;
  Space space_;
  std::map<std::string, std::string> ramps_;  // ramp name by the ramp's text
  std::map<std::string, std::string> named_;  // server name by gradient id and placement
};

// The `color` an element passes on: its own declaration of it, or the inherited one when it
// declares none or names the inherited one (currentColor, inherit).
std::string colourProperty(const Declarations& own, const std::string& inherited);

// The style of an element from its merged declarations: the fill (black unless declared), the
// stroke (only when declared), gradients declared through `servers`. currentColor is the
// element's `color`, black when none is declared.
Style styleOf(GraphicDocument& doc, const Declarations& all, PaintServers& servers,
              const PaintPlace& place);

}  // namespace nestrel::svgimport
