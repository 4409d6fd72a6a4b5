// Gestures at document positions: an editor whose view puts document (0, 0) at the canvas's
// corner at zoom 1 (or the zoom asked for), and presses, moves and releases that say what lies
// under the pointer the way the page would.
#pragma once

#include <initializer_list>
#include <string>

#include "editor/drawing/gestures.h"
#include "editor/repaint/paint.h"
#include "model/scene.h"
#include "support.h"

namespace nestrel::editortest {

struct Under {
  std::string dataId;
  std::string handle;
};

struct DrawHarness : Harness {
  explicit DrawHarness(double scale = 1, Platform platform = {}) : Harness(platform) {
    state().view = View{0, 0, scale};
    paint(*editor);
  }

  PointerEvent event(PointerPhase phase, Point at, Modifiers modifiers = {}, Under under = {},
                     int id = 1, const char* kind = "mouse") {
    const View& v = state().view;
    PointerEvent e = pointerAt(phase, id, (at.x - v.x) * v.scale, (at.y - v.y) * v.scale + 48);
    e.kind = kind;
    e.buttons = phase == PointerPhase::Down || phase == PointerPhase::Move ? 1 : 0;
    e.modifiers = modifiers;
    e.dataId = under.dataId;
    e.handle = under.handle;
    return e;
  }

  void press(Point at, Under under = {}, Modifiers modifiers = {}) {
    pointer(*editor, event(PointerPhase::Down, at, modifiers, under));
  }
  void moveTo(Point at, Modifiers modifiers = {}) {
    pointer(*editor, event(PointerPhase::Move, at, modifiers));
  }
  void release(Point at, Modifiers modifiers = {}) {
    pointer(*editor, event(PointerPhase::Up, at, modifiers));
  }

  // Press at the first point, move through the rest, release at the last.
  void drag(std::initializer_list<Point> path, Modifiers modifiers = {}, Under under = {}) {
    const Point* p = path.begin();
    press(*p, under, modifiers);
    for (++p; p != path.end(); ++p) moveTo(*p, modifiers);
    release(*(path.end() - 1), modifiers);
  }

  // Places a primitive as the user's own commit would, without an undo step, and repaints.
  std::string put(const Primitive& p, const Style& style = red()) {
    const std::string id = place(state().doc, p, style).id;
    paint(*editor);
    return id;
  }

  std::size_t undoSteps() { return state().history.past().size(); }
  const Primitive& last() { return state().doc.scene.back(); }
};

inline Modifiers shifted() {
  Modifiers m;
  m.shift = true;
  return m;
}

}  // namespace nestrel::editortest
