// Clear and its confirmation: the one command that asks first, because the history is not saved
// with the document.
#pragma once

#include "editor/state/editor.h"

namespace nestrel {

// Whether the scene holds an entry that is not the backdrop.
bool hasAnnotations(const GraphicDocument& doc);

// Opens the confirmation when there is something to clear; otherwise does nothing.
void clearCommand(Editor& editor);

// The confirmation's close button: closes it, clears nothing.
void clearCancel(Editor& editor);

// The confirmation's Clear button: closes it, clears the selection and, in one commit, removes
// every annotation and keeps the backdrop.
void clearNow(Editor& editor);

}  // namespace nestrel
