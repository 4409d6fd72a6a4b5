// The picker's pointer gestures: a press starts drawing, moving or pulling a grip; moves shape the
// selection; the release ends the adjustment, or picks the window that was clicked.
#pragma once

#include <string>

#include "core/picker.h"

namespace nestrel {

// What lies under the pointer at a press, as the overlay's window sees it.
enum class PickTarget {
  Elsewhere,  // the picture, the veil or anything else
  Bar,        // the action bar or one of its buttons
  Grip,       // one of the selection's eight grips
  Hole,       // the selection itself, between its grips
};

struct PickPress {
  PickPoint at;
  PickTarget target = PickTarget::Elsewhere;
  std::string grip;  // the grip's name when `target` is Grip
};

// Whether a name is one of the eight grips: "nw", "n", "ne", "e", "se", "s", "sw", "w".
bool isGrip(std::string_view name);

// A press of any button. Returns whether a gesture began (the window then keeps the pointer and
// repaints, which hides the bar).
bool press(Picker& picker, const PickPress& event);

// A move of the pointer. Returns whether anything shown changed.
bool move(Picker& picker, PickPoint at);

// The release (or the loss) of the pointer. Returns whether anything shown changed.
bool release(Picker& picker);

}  // namespace nestrel
