// The editing state: the open document and what belongs to the running editor around it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/state/events.h"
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
  // Freehand: the trail thinned as it grows (what sample() gives for `points`), and the preview's
  // finished stretches of path as the page reads them, so a long stroke's preview costs the same
  // on its two-thousandth move as on its tenth.
  std::vector<Point> samples;
  std::vector<std::shared_ptr<const std::string>> strokeChunks;
  std::string strokeStyle;  // the name of the style the kept stretches were drawn in
  bool operator==(const Drag&) const = default;
};

// Where a run of step markers starts again: the number chosen, and the identifier counter at the
// moment it was chosen, so that only markers placed since then count towards the next number.
struct StepRestart {
  std::string from;  // decimal digits, no leading zero
  std::uint64_t since = 0;
  bool operator==(const StepRestart&) const = default;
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
  // The redact tool paints one flat colour instead of blocks.
  bool solidRedaction = false;
  std::optional<StepRestart> stepRestart;
  bool lastGestureMoved = false;
};

// The state an editor starts from: an empty 960 by 600 document and the default controls.
State startState();

}  // namespace nestrel
