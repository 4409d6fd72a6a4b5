// The drag preview.
#include "editor/preview.h"

#include <string>

#include "model/numbers.h"
#include "model/styles.h"
#include "svg/render.h"

namespace nestrel {

namespace {

// The layer's enum value is also its index in `screen.layers`, the slot handed to syncLayer with
// the new items.
void showGhost(Editor& editor, const Element& root) {
  Screen& screen = editor.screen;
  syncLayer(LayerId::Ghost, itemsOf(root, screen.sources),
            screen.layers[static_cast<std::size_t>(LayerId::Ghost)], editor.ports.surface);
}

}  // namespace

void preview(Editor& editor, const std::vector<PreviewPart>& parts) {
  // A document of the parts alone, under the open document's space: copying the open scene
  // would cost a thousand annotations on every move of the pointer.
  GraphicDocument ghost;
  ghost.space = editor.state.doc.space;
  Element root{"g"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string name = "preview-" + std::to_string(i);
    // Each part gets a style entry of its own, "preview-0" for the first, so parts styled
    // differently do not overwrite one another. It must be in place before draw, which is given
    // the part with only the style's name.
    ghost.styles[name] = parts[i].second;
    Primitive part = parts[i].first;
    part.id = name;
    styleRef(part) = name;
    draw(part, ghost, root, Layer::Art);
  }
  showGhost(editor, root);
}

void previewCrop(Editor& editor, const Box& box) {
  // One screen pixel in document units: at a scale of 2 the stroke is 0.5 wide, and the dashes
  // below are 2 long with gaps of 1.5.
  const double k = 1 / editor.state.view.scale;
  const auto outline = [&](const char* colour) {
    Element e{"rect"};
    e.set("x", fmt(box.x))
        .set("y", fmt(box.y))
        .set("width", fmt(box.width))
        .set("height", fmt(box.height))
        .set("fill", "none")
        .set("stroke", colour)
        .set("stroke-width", fmt(k))
        .set("stroke-linecap", "butt")
        .set("stroke-linejoin", "miter");
    return e;
  };
  Element root{"g"};
  Element solid = outline("#000000");
  solid.set("data-id", "crop");
  // Appended first because SVG paints in document order: the white dashes then lie on top and the
  // black shows through their gaps.
  root.append(std::move(solid));
  Element dashed = outline("#ffffff");
  dashed.set("data-id", "crop-dash");
  dashed.set("stroke-dasharray", fmt(4 * k) + " " + fmt(3 * k));
  root.append(std::move(dashed));
  showGhost(editor, root);
}

}  // namespace nestrel
