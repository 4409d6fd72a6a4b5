// The commands on the selected entry: delete, duplicate and the two z-order moves.
#pragma once

#include "editor/state/editor.h"

namespace nestrel {

// The selected top-level entry, or null when nothing is selected or the selection names nothing.
const Primitive* selectedEntry(const Editor& editor);

// Clears the selection and removes the entry in one commit, the backdrop included.
void deleteSelection(Editor& editor);

// One commit places a copy moved 8 units right and 8 down at the front under fresh identifiers,
// keeping its style references; the copy becomes the selection. A step marker's copy shows the
// next number.
void duplicateSelection(Editor& editor);

// Move the entry to the very front or the very back in one commit, even when it is there.
void bringToFront(Editor& editor);
void sendToBack(Editor& editor);

}  // namespace nestrel
