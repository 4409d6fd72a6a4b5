// The editing state: the open document and what belongs to the running editor around it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/events.h"
#include "model/document.h"
#include "model/history.h"

namespace nestrel {

// Which stretch of the document the canvas shows: the document point at the canvas's top-left
// corner, and screen pixels per document unit.
struct View {
  double x = 0;
  double y = 0;
  double scale = 1;
  bool operator==(const View&) const = default;
};

// A two-finger zoom, measured from where it began so that it never drifts.
struct Pinch {
  double distance = 0;  // screen pixels between the two pointers then
  Point centre;         // their screen midpoint then
  double scale = 1;     // the view's scale then
  View view;            // the whole view then
  bool operator==(const Pinch&) const = default;
};

// The gesture in progress. Each tool reads the fields its kind uses; `at` is the latest
// document position seen.
struct Drag {
  std::string kind;
  std::optional<Point> start;
  Point at;
  std::vector<Point> points;
  // A live move, scale or rotate changes the document as the pointer moves; this is the scene
  // entry as it was, put back when the gesture is cancelled or committed.
  std::optional<Primitive> before;
  // Scale: the handle taken ("nw", "ne", "sw", "se"), the fixed opposite corner and the grabbed
  // corner (document coordinates); `start` is the grab.
  std::string handle;
  Point anchor;
  Point edge;
  // Rotate: the turn's centre, the bearing of the grab from it and the entry's angle before.
  Point centre;
  double from = 0;
  double was = 0;
  bool tracked = false;  // a move has reached the drag since the press
  bool operator==(const Drag&) const = default;
};

struct State {
  GraphicDocument doc;
  History history{100};
  std::string tool = "select";
  std::string colour;  // the first palette entry
  double width = 0;    // the default stroke width
  std::optional<std::string> selection;
  View view;
  // Where Save writes: a path inside the shell, the name of a file handle the page holds.
  std::optional<std::string> fileHandle;
  std::optional<Drag> drag;
  // The pointers that are down on the canvas, in the order they went down.
  std::vector<PointerEvent> pointers;
  std::optional<Pinch> pinch;
  bool confirming = false;
  bool filled = false;
  bool lastGestureMoved = false;
};

// The state an editor starts from: an empty 960 by 600 document and the default controls.
State startState();

}  // namespace nestrel
