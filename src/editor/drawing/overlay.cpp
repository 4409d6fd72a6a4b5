// The selection overlay.
#include "editor/drawing/overlay.h"

#include <string>

#include "generated/chrome.h"
#include "generated/defaults.h"
#include "model/numbers.h"
#include "model/scene.h"

namespace nestrel {

namespace {

std::string colour(std::string_view token) {
  return std::string(chromeColour(token).value_or("#000000"));
}

std::string matrixText(const Matrix& m) {
  return "matrix(" + fmt(m.a) + " " + fmt(m.b) + " " + fmt(m.c) + " " + fmt(m.d) + " " + fmt(m.e) +
         " " + fmt(m.f) + ")";
}

// The selection's lines: unfilled, in the accent colour, one screen pixel wide.
Element line(const char* name, double k) {
  Element e{name};
  e.set("class", "selection").set("fill", "none").set("stroke", colour("accent"));
  e.set("stroke-width", fmt(k));
  return e;
}

Element handle(const char* name, const char* handleName, const char* cursor, double k) {
  Element e{name};
  e.set("class", std::string(handleName) == "rotate" ? "handle rotate" : "handle");
  e.set("data-handle", handleName);
  e.set("fill", colour("panel")).set("stroke", colour("accent")).set("stroke-width", fmt(k));
  // The pointer says what a press there does before anyone presses.
  e.set("cursor", cursor);
  return e;
}

Element square(const char* name, double x, double y, double s, double k) {
  Element e = handle("rect", name, "nwse-resize", k);
  e.set("x", fmt(x)).set("y", fmt(y)).set("width", fmt(s)).set("height", fmt(s));
  return e;
}

}  // namespace

bool rotatable(const GraphicDocument& doc, const Primitive& entry) {
  return !isBackdrop(doc, &entry);
}

std::optional<Element> overlayOf(const State& state, bool coarse) {
  if (!state.selection) return std::nullopt;
  const Primitive* entry = find(state.doc, *state.selection);
  if (!entry) return std::nullopt;
  const std::optional<Box> b = localBounds(*entry);
  if (!b) return std::nullopt;

  const double k = 1 / state.view.scale;
  const double s = (coarse ? DEFAULTS.handleSizeCoarse : DEFAULTS.handleSize) * k;
  // The frame carries the entry's matrix, so the box lies on a turned entry rather than around
  // it.
  Element frame{"g"};
  frame.set("data-id", "selection");
  if (entry->transform) frame.set("transform", matrixText(*entry->transform));

  Element box = line("rect", k);
  box.set("x", fmt(b->x)).set("y", fmt(b->y)).set("width", fmt(b->width));
  box.set("height", fmt(b->height)).set("stroke-dasharray", fmt(4 * k) + " " + fmt(3 * k));
  frame.append(std::move(box));

  // Outside the corners, so that on a small entry such as a word the handles leave the part
  // people press to move it uncovered.
  if (isDecomposable(*entry)) {
    const double right = b->x + b->width;
    const double bottom = b->y + b->height;
    frame.append(square("nw", b->x - s, b->y - s, s, k));
    frame.append(square("ne", right, b->y - s, s, k));
    frame.append(square("sw", b->x - s, bottom, s, k));
    frame.append(square("se", right, bottom, s, k));
  }

  if (rotatable(state.doc, *entry)) {
    const double cx = b->x + b->width / 2;
    const double cy = b->y - s - DEFAULTS.rotateHandleGap * k;
    Element stem = line("line", k);
    stem.set("x1", fmt(cx)).set("y1", fmt(b->y)).set("x2", fmt(cx)).set("y2", fmt(cy));
    frame.append(std::move(stem));
    Element turn = handle("circle", "rotate", "grab", k);
    turn.set("cx", fmt(cx)).set("cy", fmt(cy)).set("r", fmt(0.6 * s));
    frame.append(std::move(turn));
  }

  Element root{"g"};
  root.append(std::move(frame));
  return root;
}

}  // namespace nestrel
