// The art and hit layers.
#include "svg/render.h"

#include <algorithm>

#include "generated/defaults.h"
#include "model/numbers.h"
#include "svg/gradients.h"
#include "svg/paint.h"
#include "svg/shape.h"

namespace nestrel {

namespace {

bool closedRole(std::string_view role) {
  return std::find(CLOSED_ROLES.begin(), CLOSED_ROLES.end(), role) != CLOSED_ROLES.end();
}

// Transparent ink, widened by the tolerance on each side and never dashed: a dashed hit stroke
// would leave gaps that cannot be grabbed.
void applyHit(Element& e, const Style& style, const Primitive& p, double tolerance) {
  const double width = (style.stroke ? style.stroke->width : 0) + 2 * tolerance;
  e.set("fill", closedRole(p.role) || style.fill ? "black" : "none");
  e.set("stroke", "black");
  e.set("stroke-width", fmt(width));
  e.set("stroke-linecap", "round");
  e.set("stroke-linejoin", "round");
  e.set("opacity", "0");
}

}  // namespace

void draw(const Primitive& p, const GraphicDocument& doc, Element& parent, Layer layer,
          double tolerance) {
  Element e = shape(p);
  e.set("data-id", p.id);
  if (p.role == "group") {
    // A group has no paint of its own; its opacity, which only a document from elsewhere carries,
    // is still the document's wish, so the art honours it.
    if (layer == Layer::Art && p.opacity) e.set("opacity", fmt(*p.opacity));
    e.children.reserve(p.children.size());
    for (const Primitive& child : p.children) draw(child, doc, e, layer, tolerance);
  } else {
    // A rotated run whose hit copy stayed upright would be selectable everywhere but where it is.
    if (p.transform) e.set("transform", matrixText(*p.transform));
    const Style style = styleOf(p, doc);
    if (layer == Layer::Hit) {
      applyHit(e, style, p, tolerance);
    } else {
      applyStyle(e, style, p, doc);
    }
  }
  parent.append(std::move(e));
}

double hitTolerance(double scale, bool coarse) {
  return (coarse ? DEFAULTS.hitToleranceCoarse : DEFAULTS.hitTolerance) / scale;
}

void render(const GraphicDocument& doc, Element& art, Element* hit, double scale, bool coarse) {
  art.children.clear();
  art.text.clear();
  if (hit) {
    hit->children.clear();
    hit->text.clear();
  }
  if (std::optional<Element> gradients = defs(doc)) art.append(std::move(*gradients));
  const double tolerance = hitTolerance(scale, coarse);
  art.children.reserve(art.children.size() + doc.scene.size());
  if (hit) hit->children.reserve(doc.scene.size());
  for (const Primitive& p : doc.scene) {
    draw(p, doc, art, Layer::Art);
    if (hit) draw(p, doc, *hit, Layer::Hit, tolerance);
  }
}

}  // namespace nestrel
