// The pointer path: presses, moves and releases on the canvas become one gesture at a time,
// two fingers become a pinch zoom, and the wheel zooms or pans.
#pragma once

#include "editor/editor.h"

namespace nestrel {

// One pointer event on the canvas: a press, move, release, cancel, leave or double-click.
void pointer(Editor& editor, const PointerEvent& event);

// The platform's double-click on the canvas: opens the caret on the label under it, whatever
// tool is armed, unless the gesture that just ended travelled (then it was a drag).
void doubleClick(Editor& editor, const PointerEvent& event);

// Ends the gesture in progress, if any, as its release would where the pointer was last seen,
// so that what follows (an undo pressed mid-drag) finds the document and its history agreeing.
// The pointer stays down, and its real release ends nothing. A text press, which places nothing
// until its release opens the caret, is dropped instead.
void finishGesture(Editor& editor);

// A wheel event over the canvas: with Control or Command (how a touchpad pinch arrives) a zoom
// about the pointer, otherwise a pan by the deltas.
void wheel(Editor& editor, const WheelEvent& event);

}  // namespace nestrel
