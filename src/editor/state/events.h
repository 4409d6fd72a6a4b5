// The plain event records the page hands the editor: pointers, wheel, keys and the canvas's box.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;  // Command on Apple systems, the Windows key elsewhere
  bool operator==(const Modifiers&) const = default;
};

// DoubleClick is the platform's double-click on the canvas, which comes after the second release.
enum class PointerPhase { Down, Move, Up, Cancel, Leave, DoubleClick };

struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  double x = 0;  // window position
  double y = 0;
  int buttons = 0;
  Modifiers modifiers;
  std::string kind;    // "mouse", "pen" or "touch"
  std::string dataId;  // the innermost drawn element's data-id under the pointer, or empty
  std::string handle;  // the selection handle under the pointer, or empty
  bool operator==(const PointerEvent&) const = default;
};

struct WheelEvent {
  double x = 0;  // window position
  double y = 0;
  double deltaX = 0;  // in screen pixels
  double deltaY = 0;
  Modifiers modifiers;
};

struct KeyEvent {
  std::string key;  // as the platform names it: "z", "Delete", "Escape", "0"
  Modifiers modifiers;
  bool fromField = false;  // typed into a field of the page: the title, the next step's number
};

// Where the canvas sits in the window and how large it is, in screen pixels.
struct CanvasBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const CanvasBox&) const = default;
};

std::string_view phaseName(PointerPhase phase);

}  // namespace nestrel
