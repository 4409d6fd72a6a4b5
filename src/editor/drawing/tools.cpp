// The tools' share of the pointer path: the press decides the kind of drag from what was pressed
// and the armed tool, the moves preview it or change the selected entry live, the release places
// the result in one commit.
#include "editor/drawing/tools.h"

#include <cmath>

#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/handles.h"
#include "editor/drawing/overlay.h"
#include "editor/drawing/preview.h"
#include "editor/drawing/steps.h"
#include "editor/drawing/tool_styles.h"
#include "editor/pictures/crop.h"
#include "editor/pictures/redact.h"
#include "editor/repaint/commit.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "editor/text/text_editor.h"
#include "generated/catalogue.h"
#include "geometry/arrows.h"
#include "geometry/freehand.h"
#include "geometry/shapes.h"
#include "model/scene.h"

namespace nestrel {

namespace {

// A gesture counts as moved beyond this many screen pixels, whatever the zoom: a double-click
// whose second press dragged is a drag.
constexpr double MOVED_PIXELS = 3;

const char* const TOO_SMALL = "that was too small to be a shape, so nothing was drawn";
const char* const NO_POINT = "an arrow needs somewhere to point";
const char* const TOO_SMALL_TO_CROP = "that was too small to crop to, so nothing was trimmed";
const char* const TOO_SMALL_TO_REDACT = "that was too small to redact, so nothing was hidden";

bool isLive(const std::string& kind) {
  return kind == "move" || kind == "scale" || kind == "rotate";
}

Style freehandStyle(const State& state) {
  return state.tool == "highlight" ? highlightStyle(state) : strokeStyle(state);
}

// The closed and straight shapes, built the same way for the preview and the release.
std::optional<Primitive> shapeOf(const Drag& drag, Point at, bool shift) {
  if (drag.kind == "rect" || drag.kind == "crop" || drag.kind == "redact") {
    return rectFromDrag(*drag.start, at, {.square = shift});
  }
  if (drag.kind == "ellipse") return ellipseFromDrag(*drag.start, at, {.square = shift});
  if (drag.kind == "line") return lineFromDrag(*drag.start, at, {.straight = shift});
  return std::nullopt;
}

Box boxOf(const Primitive& rect) {
  return {*rect.x, *rect.y, *rect.width, *rect.height};
}

std::optional<Drag> handleDrag(Editor& editor, const PointerEvent& press, Point at) {
  const State& state = editor.state;
  if (press.handle.empty() || !state.selection) return std::nullopt;
  const Primitive* entry = find(state.doc, *state.selection);
  if (!entry) return std::nullopt;
  if (press.handle == "rotate") {
    return rotatable(state.doc, *entry) ? beginRotate(*entry, at) : std::nullopt;
  }
  return isDecomposable(*entry) ? beginScale(*entry, press.handle, at) : std::nullopt;
}

std::optional<Drag> selectDrag(Editor& editor, const PointerEvent& press, Point at) {
  State& state = editor.state;
  const Primitive* entry = press.dataId.empty() ? nullptr : owner(state.doc, press.dataId);
  if (entry) {
    state.selection = entry->id;
  } else {
    state.selection.reset();
  }
  paintOverlay(editor);
  paintChrome(editor);
  if (!entry) return std::nullopt;
  Drag drag;
  drag.kind = "move";
  drag.before = *entry;
  drag.start = at;
  drag.at = at;
  return drag;
}

// The live gestures change the entry in the document itself and redraw only what it touches.
void liveStep(Editor& editor, const Drag& drag, Point at, bool shift) {
  State& state = editor.state;
  const std::string& id = drag.before->id;
  if (!find(state.doc, id)) return;
  Primitive changed = drag.kind == "move"    ? moveTo(drag, at)
                      : drag.kind == "scale" ? scaleTo(drag, state.doc, at, state.width)
                                             : rotateTo(drag, at, shift);
  replace(state.doc, id, changed);
  paintDocument(editor);
  paintOverlay(editor);
}

// The document already holds the changed entry: the entry as it was goes back, and one commit
// writes the change, so the undo step leads back to before the gesture. A click that moved
// nothing still records its step.
void endLive(Editor& editor, const Drag& drag) {
  State& state = editor.state;
  const std::string& id = drag.before->id;
  const Primitive* now = find(state.doc, id);
  if (!now) return;
  const Primitive changed = *now;
  replace(state.doc, id, *drag.before);
  commit(editor, [&](GraphicDocument& doc) { replace(doc, id, changed); });
}

void endShape(Editor& editor, const Drag& drag, Point at, bool shift) {
  State& state = editor.state;
  const std::optional<Primitive> shape = shapeOf(drag, at, shift);
  if (!shape) {
    say(editor, TOO_SMALL);
    return;
  }
  const Style style = drag.kind == "line" ? strokeStyle(state) : outlineStyle(state);
  commit(editor, [&](GraphicDocument& doc) { place(doc, *shape, style); });
}

void endArrow(Editor& editor, const Drag& drag, Point at) {
  State& state = editor.state;
  const std::optional<ArrowParts> parts = arrowParts(*drag.start, at, state.width);
  if (!parts) {
    say(editor, NO_POINT);
    return;
  }
  const std::vector<Placement> children{{parts->shaft, strokeStyle(state)},
                                        {parts->head, fillStyle(state)}};
  commit(editor, [&](GraphicDocument& doc) { placeGroup(doc, children); });
}

void endFreehand(Editor& editor, const Drag& drag) {
  State& state = editor.state;
  // A single point gives a dot, so a freehand gesture always places something.
  const std::optional<Primitive> path = toPath(sample(drag.points));
  if (!path) return;
  const Style style = freehandStyle(state);
  state.selection.reset();
  commit(editor, [&](GraphicDocument& doc) { place(doc, *path, style); });
}

void endCrop(Editor& editor, const Drag& drag, Point at, bool shift) {
  const std::optional<Primitive> kept = shapeOf(drag, at, shift);
  if (!kept) {
    say(editor, TOO_SMALL_TO_CROP);
    return;
  }
  cropTo(editor, boxOf(*kept));
}

void endRedact(Editor& editor, const Drag& drag, Point at, bool shift) {
  const std::optional<Primitive> hidden = shapeOf(drag, at, shift);
  if (!hidden) {
    say(editor, TOO_SMALL_TO_REDACT);
    return;
  }
  redactTo(editor, boxOf(*hidden));
}

void previewStep(Editor& editor, Point at) {
  std::vector<PreviewPart> parts;
  for (const auto& [primitive, style] : stepParts(editor, at))
    parts.emplace_back(primitive, *style);
  preview(editor, parts);
}

}  // namespace

std::optional<Drag> begin(Editor& editor, const PointerEvent& press) {
  const Point at = toDoc(editor, press);
  // A handle of the selection is taken whatever tool is armed.
  if (std::optional<Drag> drag = handleDrag(editor, press, at)) return drag;
  const std::string& tool = editor.state.tool;
  if (tool == "select") return selectDrag(editor, press, at);
  Drag drag;
  drag.at = at;
  if (tool == "pen" || tool == "highlight") {
    drag.kind = "freehand";
    drag.points.push_back(at);
    addSample(drag.samples, at);
    return drag;
  }
  // A tool without what it works on (the redact tool without a picture) starts nothing, and says
  // why.
  if (const ToolRow* row = toolRow(tool); row && !toolReady(editor, tool)) {
    say(editor, row->unready);
    return std::nullopt;
  }
  if (tool == "line" || tool == "arrow" || tool == "rect" || tool == "ellipse" || tool == "crop" ||
      tool == "redact" || tool == "step" || tool == "text") {
    drag.kind = tool;
    drag.start = at;
    return drag;
  }
  return std::nullopt;
}

void during(Editor& editor, Drag& drag, const PointerEvent& event) {
  State& state = editor.state;
  const Point at = toDoc(editor, event);
  const bool shift = event.modifiers.shift;
  drag.tracked = true;
  if (isLive(drag.kind)) {
    clearGhost(editor);
    liveStep(editor, drag, at, shift);
  } else if (drag.kind == "freehand") {
    drag.points.push_back(at);
    addSample(drag.samples, at);
    previewStroke(editor, drag, freehandStyle(state));
  } else if (drag.kind == "arrow") {
    if (std::optional<ArrowParts> parts = arrowParts(*drag.start, at, state.width)) {
      preview(editor, {{parts->shaft, strokeStyle(state)}, {parts->head, fillStyle(state)}});
    } else {
      clearGhost(editor);
    }
  } else if (drag.kind == "crop" || drag.kind == "redact") {
    if (std::optional<Primitive> kept = shapeOf(drag, at, shift)) {
      previewFrame(editor, boxOf(*kept));
    } else {
      clearGhost(editor);
    }
  } else if (drag.kind == "step") {
    previewStep(editor, at);
  } else if (drag.kind == "rect" || drag.kind == "ellipse" || drag.kind == "line") {
    if (std::optional<Primitive> shape = shapeOf(drag, at, shift)) {
      preview(editor, {{*shape, drag.kind == "line" ? strokeStyle(state) : outlineStyle(state)}});
    } else {
      clearGhost(editor);
    }
  }
  drag.at = at;
}

void end(Editor& editor, Drag drag, const PointerEvent& release) {
  State& state = editor.state;
  const std::uint64_t repaints = editor.screen.repaints;
  clearGhost(editor);
  const Point at = drag.tracked ? drag.at : toDoc(editor, release);
  const bool shift = release.modifiers.shift;
  // Recorded first: the double-click that may follow reads it.
  state.lastGestureMoved =
      drag.start &&
      std::hypot(at.x - drag.start->x, at.y - drag.start->y) * state.view.scale > MOVED_PIXELS;
  if (isLive(drag.kind)) {
    endLive(editor, drag);
  } else if (drag.kind == "freehand") {
    endFreehand(editor, drag);
  } else if (drag.kind == "rect" || drag.kind == "ellipse" || drag.kind == "line") {
    endShape(editor, drag, at, shift);
  } else if (drag.kind == "arrow") {
    endArrow(editor, drag, at);
  } else if (drag.kind == "crop") {
    endCrop(editor, drag, at, shift);
  } else if (drag.kind == "redact") {
    endRedact(editor, drag, at, shift);
  } else if (drag.kind == "step") {
    placeStep(editor, at);
  } else if (drag.kind == "text") {
    // The caret opens at the release, not the press: the focus change a press causes would
    // otherwise finish a caret opened at the press at once, empty.
    openTextEditor(editor, *drag.start);
  }
  // A release that committed has repainted already; in a document of a thousand marks a second
  // repaint would cost as much again.
  if (editor.screen.repaints == repaints) paint(editor);
}

void cancel(Editor& editor, const Drag& drag) {
  if (!drag.before) return;
  replace(editor.state.doc, drag.before->id, *drag.before);
  paintDocument(editor);
  paintOverlay(editor);
}

}  // namespace nestrel
