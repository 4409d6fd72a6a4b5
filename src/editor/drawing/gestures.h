// The pointer path: presses, moves and releases on the canvas become one gesture at a time,
// two fingers become a pinch zoom, and the wheel zooms or pans.
#pragma once

#include "editor/state/editor.h"

namespace nestrel {

// One pointer event on the canvas: a press, move, release, cancel, leave or double-click.
void pointer(Editor& editor, const PointerEvent& event);

// The platform's double-click on the canvas: opens the caret on the label under it, whatever
// tool is armed, unless the gesture that just ended travelled (then it was a drag).
void doubleClick(Editor& editor, const PointerEvent& event);

// Ends the gesture in progress, if any, as its release would where the pointer was last seen,
// so that what follows finds the document and its history agreeing. The pointer stays down, and
// its real release ends nothing. A text press, which places nothing until its release opens the
// caret, is dropped instead.
//
// This is the one rule for everything that reaches the editor while a button is down and is not
// that pointer's own move or release: every command (run, whichever key or button asked for
// it), arming a tool, the bar's colour, width and toggles, a crop or redaction asked for, and a
// document arriving (opened, dropped, pasted, captured). Each of those calls this first, then
// applies to the gesture's result. The title and the step number are not among them: their
// fields report a change when they lose the focus, which the very press that starts a gesture
// on the canvas causes.
void finishGesture(Editor& editor);

// A wheel event over the canvas: with Control or Command (how a touchpad pinch arrives) a zoom
// about the pointer, otherwise a pan by the deltas.
void wheel(Editor& editor, const WheelEvent& event);

}  // namespace nestrel
