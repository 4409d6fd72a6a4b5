// The repaint.
#include "editor/repaint/paint.h"

#include <algorithm>
#include <memory>

#include "editor/chrome/chrome.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/overlay.h"
#include "editor/host/host_bridge.h"
#include "editor/pictures/redact.h"
#include "editor/repaint/view.h"
#include "editor/text/text_editor.h"
#include "svg/render.h"

namespace nestrel {

namespace {

// A space without an origin starts at (0, 0). The rectangle last sent is kept in the screen, so a
// repaint that leaves the space alone sends nothing.
void paintPage(Editor& editor) {
  const Space& space = editor.state.doc.space;
  const Point origin = space.origin.value_or(Point{});
  const Box box{origin.x, origin.y, space.width, space.height};
  if (editor.screen.page == box) return;
  editor.screen.page = box;
  editor.ports.surface.page(box);
}

// A space whose y axis points up is mirrored about its horizontal centre line.
void paintFlip(Editor& editor) {
  const Space& space = editor.state.doc.space;
  std::optional<Matrix> flip;
  if (space.yAxis == "up") {
    const double oy = space.origin ? space.origin->y : 0;
    // This maps y to 2 * oy + height - y and leaves x alone. With oy 10 and height 100 the last
    // term is 120, so y 10 lands on 110 and 110 on 10: the space stays within its own rectangle.
    flip = Matrix{1, 0, 0, -1, 0, 2 * oy + space.height};
  }
  // The order must match the slots of `matrices`, art first and then hit.
  const LayerId layers[] = {LayerId::Art, LayerId::Hit};
  for (std::size_t i = 0; i < 2; ++i) {
    auto& shown = editor.screen.matrices[i];
    if (shown == flip) continue;
    shown = flip;
    editor.ports.surface.layerMatrix(layers[i], flip);
  }
}

// A failure to draw leaves that entry out and says why, once: the same failure on every pan
// would bury every other message.
void reportFailures(Editor& editor) {
  const auto& failures = editor.screen.drawing.failures();
  if (failures.empty()) {
    // Forgetting the text lets the same failure be reported again if it returns after a clean
    // drawing.
    editor.screen.drawFailure.clear();
    return;
  }
  std::string text = "could not draw " + failures.front().first + ": " + failures.front().second;
  // Three failures name the first and add "(and 2 more)". The count is part of the text compared
  // below, so a change in it is reported too.
  if (failures.size() > 1) text += " (and " + std::to_string(failures.size() - 1) + " more)";
  if (text == editor.screen.drawFailure) return;
  editor.screen.drawFailure = text;
  say(editor, text, MessageKind::Bad);
}

LayerMemo& memo(Editor& editor, LayerId layer) {
  return editor.screen.layers[static_cast<std::size_t>(layer)];
}

// The view has rested: the scene is drawn for it, the hit layer at its tolerance.
void settle(Editor& editor) {
  Screen& screen = editor.screen;
  screen.settle.reset();
  // Cleared before applyView, which would otherwise go on carrying the old drawing by a transform.
  screen.gliding = false;
  // Cleared before paintDocument, so that the hit layer takes its tolerance from the scale now
  // reached.
  screen.heldTolerance.reset();
  applyView(editor);
  paintDocument(editor);
  releaseSources(editor);
}

}  // namespace

void paintDocument(Editor& editor) {
  Screen& screen = editor.screen;
  screen.drawing.update(
      editor.state.doc,
      screen.heldTolerance.value_or(hitTolerance(editor.state.view.scale, editor.platform.coarse)),
      screen.sources);
  // The update above numbers any new image source. Its text must reach the page before the layers
  // below name it by that number.
  screen.sources.define(editor.ports.surface);
  if (std::optional<Element> patch = redactionPatch(editor)) {
    // Just above the picture it stands for, so that every mark stays above it.
    std::vector<LayerItem> art = screen.drawing.art();
    // A patch needs a scene with at least one entry. The picture is looked up by key because
    // gradient definitions may precede it; if it could not be drawn it is not in the list, and the
    // patch is left out.
    const std::string& backdrop = editor.state.doc.scene.front().id;
    auto at = std::find_if(art.begin(), art.end(),
                           [&](const LayerItem& item) { return item.key == backdrop; });
    if (at != art.end()) {
      std::vector<ImageSource> unused;
      art.insert(std::next(at), LayerItem{"redacting",
                                          std::make_shared<const std::string>(
                                              encodeElement(*patch, screen.sources, unused)),
                                          {}});
    }
    syncLayer(LayerId::Art, art, memo(editor, LayerId::Art), editor.ports.surface);
  } else {
    syncLayer(LayerId::Art, screen.drawing.art(), memo(editor, LayerId::Art), editor.ports.surface);
  }
  syncLayer(LayerId::Hit, screen.drawing.hit(), memo(editor, LayerId::Hit), editor.ports.surface);
  reportFailures(editor);
}

void glide(Editor& editor) {
  Screen& screen = editor.screen;
  if (!screen.heldTolerance) {
    // Taken on the first step only, and before the view's scale changes, so that it matches what
    // the hit layer already shows.
    screen.heldTolerance = hitTolerance(editor.state.view.scale, editor.platform.coarse);
  }
  screen.gliding = true;
  if (screen.settle) editor.ports.timers.cancel(*screen.settle);
  // Each step restarts the wait: steps at 0, 100 and 200 ms settle at 350 ms. The callback holds a
  // reference, so the editor must outlive the timer.
  screen.settle = editor.ports.timers.after(ZOOM_SETTLE_MS, [&editor] { settle(editor); });
}

void paintOverlay(Editor& editor) {
  const std::optional<Element> overlay = overlayOf(editor.state, editor.platform.coarse);
  syncLayer(LayerId::Overlay,
            overlay ? itemsOf(*overlay, editor.screen.sources) : std::vector<LayerItem>{},
            memo(editor, LayerId::Overlay), editor.ports.surface);
}

void clearGhost(Editor& editor) {
  syncLayer(LayerId::Ghost, {}, memo(editor, LayerId::Ghost), editor.ports.surface);
}

// What counts as used is what each layer last sent, so this has to follow the layer updates; run
// between drawing and syncing, it would drop sources just numbered.
void releaseSources(Editor& editor) {
  std::vector<const std::vector<LayerItem>*> layers;
  for (const LayerMemo& m : editor.screen.layers) layers.push_back(&m.shown);
  editor.screen.sources.collect(layers, editor.ports.surface);
}

void paint(Editor& editor) {
  ++editor.screen.repaints;
  applyView(editor);
  paintPage(editor);
  paintFlip(editor);
  paintDocument(editor);
  paintOverlay(editor);
  // The drag preview is drawn by the tools as the pointer moves; the page starts with it empty.
  if (!memo(editor, LayerId::Ghost).sent) {
    // Only for a layer never sent: on later repaints an empty list would wipe a preview in
    // progress.
    syncLayer(LayerId::Ghost, {}, memo(editor, LayerId::Ghost), editor.ports.surface);
  }
  paintChrome(editor);
  paintCaret(editor);
  releaseSources(editor);
  holdForRedaction(editor);
  tellChanges(editor);
}

}  // namespace nestrel
