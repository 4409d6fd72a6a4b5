// The gesture state machine. Its states are: idle; one gesture (state.drag); a pinch
// (state.pinch, two or more pointers down). A press with one pointer down asks the armed tool for
// a gesture; a second pointer cancels that gesture and starts a pinch; the pinch ends when fewer
// than two pointers remain, and the finger left down starts nothing. Events that cannot belong
// to this machine (a pointer never pressed here, a second press of a pointer already down, a
// position that is not a number) are dropped before they reach it.
#include "editor/drawing/gestures.h"

#include <algorithm>
#include <cmath>

#include "editor/drawing/tools.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "editor/text/labels.h"
#include "editor/text/text_editor.h"
#include "model/scene.h"

namespace nestrel {

namespace {

std::vector<PointerEvent>::iterator findPointer(State& state, int id) {
  return std::find_if(state.pointers.begin(), state.pointers.end(),
                      [id](const PointerEvent& p) { return p.id == id; });
}

Point midpoint(const PointerEvent& a, const PointerEvent& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double distance(const PointerEvent& a, const PointerEvent& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

bool finite(const PointerEvent& event) {
  return std::isfinite(event.x) && std::isfinite(event.y);
}

// A mouse press with only the secondary or middle button opens menus or scrolls elsewhere; it
// draws nothing here.
bool primary(const PointerEvent& event) {
  return event.kind != "mouse" || event.buttons == 0 || (event.buttons & 1) != 0;
}

void press(Editor& editor, const PointerEvent& event) {
  State& state = editor.state;
  if (!finite(event) || !primary(event)) return;
  // A pointer already down cannot press again; its release was lost or the platform repeated
  // itself, and its next release still ends what it started.
  if (findPointer(state, event.id) != state.pointers.end()) return;
  state.pointers.push_back(event);
  if (state.pointers.size() == 2) {
    if (state.drag) {
      const Drag cancelled = std::move(*state.drag);
      state.drag.reset();
      clearGhost(editor);
      cancel(editor, cancelled);
    }
    const PointerEvent& a = state.pointers[0];
    const PointerEvent& b = state.pointers[1];
    state.pinch = Pinch{distance(a, b), midpoint(a, b), state.view.scale, state.view};
    return;
  }
  if (state.pointers.size() > 2) return;
  state.drag = begin(editor, event);
}

// The zoom is always taken from the view as it was when the pinch began, so it does not drift.
void pinchStep(Editor& editor) {
  State& state = editor.state;
  const Pinch& pinch = *state.pinch;
  const PointerEvent& a = state.pointers[0];
  const PointerEvent& b = state.pointers[1];
  const Point centre = midpoint(a, b);
  glide(editor);
  const double factor = distance(a, b) / (pinch.distance == 0 ? 1 : pinch.distance);
  zoomAbout(editor, pinch.centre, pinch.scale * factor, pinch.view);
  state.view.x -= (centre.x - pinch.centre.x) / state.view.scale;
  state.view.y -= (centre.y - pinch.centre.y) / state.view.scale;
  paint(editor);
}

void move(Editor& editor, const PointerEvent& event) {
  State& state = editor.state;
  auto known = findPointer(state, event.id);
  // A pointer passing over the canvas without pressing moves nothing.
  if (known == state.pointers.end() || !finite(event)) return;
  *known = event;
  if (state.pinch && state.pointers.size() >= 2) {
    pinchStep(editor);
    return;
  }
  if (!state.drag) return;
  during(editor, *state.drag, event);
  // A tool may have ended or replaced the gesture while handling the move.
  if (state.drag) state.drag->at = toDoc(editor, event);
}

void release(Editor& editor, const PointerEvent& event) {
  State& state = editor.state;
  auto known = findPointer(state, event.id);
  // A pointer that was never pressed here is only passing over the canvas, and a release
  // without a press ends nothing.
  if (known == state.pointers.end()) return;
  PointerEvent last = event;
  if (!finite(event)) {
    // The release still has to end the gesture, or the pointer would stay down for good; it
    // ends where the pointer was last seen.
    last.x = known->x;
    last.y = known->y;
  }
  state.pointers.erase(known);
  if (state.pointers.size() < 2) state.pinch.reset();
  if (!state.drag) return;
  Drag drag = std::move(*state.drag);
  state.drag.reset();
  end(editor, std::move(drag), last);
}

}  // namespace

void pointer(Editor& editor, const PointerEvent& event) {
  switch (event.phase) {
    case PointerPhase::Down:
      press(editor, event);
      break;
    case PointerPhase::Move:
      move(editor, event);
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
    case PointerPhase::Leave:
      release(editor, event);
      break;
    case PointerPhase::DoubleClick:
      doubleClick(editor, event);
      break;
  }
}

void finishGesture(Editor& editor) {
  State& state = editor.state;
  if (!state.drag) return;
  Drag drag = std::move(*state.drag);
  state.drag.reset();
  if (drag.kind == "text" || state.pointers.empty()) {
    clearGhost(editor);
    cancel(editor, drag);
    return;
  }
  PointerEvent last = state.pointers.front();
  last.phase = PointerPhase::Up;
  end(editor, std::move(drag), last);
}

void doubleClick(Editor& editor, const PointerEvent& event) {
  const State& state = editor.state;
  // A double-click whose second press dragged is a drag, not a request to edit.
  if (state.lastGestureMoved || !finite(event) || event.dataId.empty()) return;
  const Primitive* entry = owner(state.doc, event.dataId);
  if (!entry || !isLabel(*entry)) return;
  openTextEditor(editor, toDoc(editor, event), entry->id);
}

void wheel(Editor& editor, const WheelEvent& event) {
  if (!std::isfinite(event.deltaX) || !std::isfinite(event.deltaY)) return;
  View& view = editor.state.view;
  glide(editor);
  if (event.modifiers.ctrl || event.modifiers.meta) {
    // One notch of 100 units zooms out by e^-0.25 (0.7788) and back in by e^0.25 (1.2840).
    zoomAbout(editor, {event.x, event.y}, view.scale * std::exp(-event.deltaY / 400));
  } else {
    view.x += event.deltaX / view.scale;
    view.y += event.deltaY / view.scale;
  }
  paint(editor);
}

}  // namespace nestrel
