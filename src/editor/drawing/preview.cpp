// The drag preview.
#include "editor/drawing/preview.h"

#include <string>

#include <cmath>

#include "generated/defaults.h"
#include "geometry/freehand.h"
#include "model/numbers.h"
#include "model/styles.h"
#include "svg/paint.h"
#include "svg/path_data.h"
#include "svg/render.h"

namespace nestrel {

namespace {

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
    ghost.styles[name] = parts[i].second;
    Primitive part = parts[i].first;
    part.id = name;
    styleRef(part) = name;
    draw(part, ghost, root, Layer::Art);
  }
  showGhost(editor, root);
}

void addSample(std::vector<Point>& samples, Point seen) {
  const Point p{q(seen.x), q(seen.y)};
  if (!samples.empty() &&
      std::hypot(p.x - samples.back().x, p.y - samples.back().y) < DEFAULTS.minSampleDistance) {
    return;
  }
  samples.push_back(p);
}

void previewStroke(Editor& editor, Drag& drag, const Style& style) {
  const std::optional<Primitive> path = toPath(drag.samples);
  if (!path) return;
  if (path->ops.back() != "cubic") {
    preview(editor, {{*path, style}});
    return;
  }
  // The style's attributes, as the art layer would paint the placed path.
  GraphicDocument ghost;
  ghost.space = editor.state.doc.space;
  Element styled{"path"};
  applyStyle(styled, style, *path, ghost);
  const std::string styleKey = styleName(style);
  if (drag.strokeStyle != styleKey) {
    drag.strokeChunks.clear();
    drag.strokeStyle = styleKey;
  }
  // A translucent stroke is drawn as one group carrying the opacity, so the highlighter does not
  // darken where two stretches meet; an opaque one sends each stretch as a child of the layer of
  // its own, so that a move sends the growing end alone.
  const bool translucent = style.stroke && style.stroke->opacity && *style.stroke->opacity < 1;

  const std::size_t segments = path->ops.size() - 1;
  // A segment depends on the samples on either side of it, so all but the last two stay as they
  // are when a sample is added.
  constexpr std::size_t CHUNK = 64;
  const std::size_t settled = segments >= 2 ? segments - 2 : 0;
  const auto stretch = [&](std::size_t first, std::size_t end) {
    std::vector<std::string> ops{"move"};
    std::vector<double> coords{path->coords[6 * first], path->coords[6 * first + 1]};
    for (std::size_t i = first; i < end; ++i) {
      ops.push_back("cubic");
      coords.insert(coords.end(), path->coords.begin() + 2 + 6 * i,
                    path->coords.begin() + 8 + 6 * i);
    }
    Element e{"path"};
    if (!translucent) {
      e = styled;
      e.set("data-id", "preview-0." + std::to_string(first / CHUNK));
    }
    e.set("d", pathData(ops, coords));
    std::vector<ImageSource> unused;
    return std::make_shared<const std::string>(encodeElement(e, editor.screen.sources, unused));
  };
  while ((drag.strokeChunks.size() + 1) * CHUNK <= settled) {
    const std::size_t first = drag.strokeChunks.size() * CHUNK;
    drag.strokeChunks.push_back(stretch(first, first + CHUNK));
  }
  const std::size_t done = drag.strokeChunks.size();
  std::vector<LayerItem> items;
  if (translucent) {
    Element group{"g"};
    group.set("data-id", "preview-0");
    applyStyle(group, style, *path, ghost);
    group.set("stroke-opacity", "1");
    group.set("opacity", fmt(*style.stroke->opacity));
    std::vector<ImageSource> unused;
    std::string json = encodeElement(group, editor.screen.sources, unused);
    // The group was encoded without children: its closing "[]]" takes them.
    json.resize(json.size() - 2);
    for (const auto& chunk : drag.strokeChunks) {
      json += *chunk;
      json.push_back(',');
    }
    json += *stretch(done * CHUNK, segments);
    json += "]]";
    items.push_back({"preview-0", std::make_shared<const std::string>(std::move(json)), {}});
  } else {
    for (std::size_t k = 0; k < done; ++k) {
      items.push_back({"preview-0." + std::to_string(k), drag.strokeChunks[k], {}});
    }
    items.push_back({"preview-0." + std::to_string(done), stretch(done * CHUNK, segments), {}});
  }
  Screen& screen = editor.screen;
  syncLayer(LayerId::Ghost, items, screen.layers[static_cast<std::size_t>(LayerId::Ghost)],
            editor.ports.surface);
}

void previewFrame(Editor& editor, const Box& box) {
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
  solid.set("data-id", "frame");
  root.append(std::move(solid));
  Element dashed = outline("#ffffff");
  dashed.set("data-id", "frame-dash");
  dashed.set("stroke-dasharray", fmt(4 * k) + " " + fmt(3 * k));
  root.append(std::move(dashed));
  showGhost(editor, root);
}

}  // namespace nestrel
