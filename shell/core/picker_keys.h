// The picker's keys for exact work: the selection moved or sized by whole capture pixels, and set
// from capture pixels (the last region).
#pragma once

#include <optional>

#include "core/picker.h"

namespace nestrel {

enum class Arrow { Left, Right, Up, Down };

struct KeyMove {
  Arrow arrow = Arrow::Right;
  bool tenfold = false;  // Shift: ten pixels at a time
  bool edge = false;     // Alt (or Ctrl): the right or bottom edge, so the size changes
};

// Capture pixels a key moves by.
inline constexpr double KEY_STEP = 1;
inline constexpr double KEY_STEP_TENFOLD = 10;

// The selection in whole capture pixels, exactly as confirming it would send it; none without one
// or on a picker that cannot be used.
std::optional<PickRect> selectionPixels(const Picker& picker);

// Makes a rectangle of capture pixels the selection, limited to the picture; none when nothing of
// it lies on the picture, or what does is too small to count as a selection. Like a grip, it
// clears `picked`: a window's corners are only cut while the window's own frame is selected.
bool selectPixels(Picker& picker, PickRect pixels);

// An arrow with a selection: it moves by whole capture pixels, stopping at the picture's edges
// with its size, or (edge) its right or bottom edge moves, never making it smaller than a
// selection can be. Returns whether anything changed; nothing happens during a gesture.
bool keyMove(Picker& picker, const KeyMove& key);

}  // namespace nestrel
