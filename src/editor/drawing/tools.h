// What the armed tool makes of a gesture: the press decides the kind of drag, the moves feed
// it, the release places its result. Each tool is one case here.
#pragma once

#include <optional>

#include "editor/state/editor.h"

namespace nestrel {

// The drag a press starts, or none when the press starts nothing.
std::optional<Drag> begin(Editor& editor, const PointerEvent& press);

// A move of the pointer while the drag lives. `at` is stored in the drag afterwards.
void during(Editor& editor, Drag& drag, const PointerEvent& move);

// The release: places the drag's result, then repaints.
void end(Editor& editor, Drag drag, const PointerEvent& release);

// Undoes a live edit of a cancelled drag (a second finger came down): the scene entry it was
// changing goes back to how it was, and nothing is recorded.
void cancel(Editor& editor, const Drag& drag);

}  // namespace nestrel
