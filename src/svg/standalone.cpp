// The standalone file.
#include "svg/standalone.h"

#include "model/numbers.h"
#include "svg/gradients.h"
#include "svg/render.h"
#include "svg/xml.h"

namespace nestrel {

Element standalone(const GraphicDocument& doc) {
  const Space& space = doc.space;
  const Point origin = space.origin.value_or(Point{});
  Element svg{"svg"};
  svg.set("xmlns", std::string(SVG_NAMESPACE));
  svg.set("viewBox",
          fmt(origin.x) + " " + fmt(origin.y) + " " + fmt(space.width) + " " + fmt(space.height));
  svg.set("width", fmt(space.width));
  svg.set("height", fmt(space.height));

  // Gradients before the scene, as on screen, so that a document fails with the same message in
  // the file as in the editor.
  std::optional<Element> gradients = defs(doc);
  Element root{"g"};
  if (space.yAxis == "up") {
    // Mirrors the space about its horizontal centre line.
    root.set("transform", "matrix(1 0 0 -1 0 " + fmt(2 * origin.y + space.height) + ")");
  }
  root.children.reserve(doc.scene.size());
  for (const Primitive& p : doc.scene) draw(p, doc, root, Layer::Art);

  if (gradients) svg.append(std::move(*gradients));
  if (!doc.title.empty()) {
    Element title{"title"};
    title.text = doc.title;
    svg.append(std::move(title));
  }
  svg.append(std::move(root));
  return svg;
}

std::string toSVG(const GraphicDocument& doc) {
  return serialize(standalone(doc));
}

}  // namespace nestrel
