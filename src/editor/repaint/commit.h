// The single path by which a user's change enters the document.
#pragma once

#include <functional>

#include "editor/state/editor.h"

namespace nestrel {

using Mutation = std::function<void(GraphicDocument&)>;

// Records the document in the history, applies the change, repaints: one call per user action,
// so one action is one undo step. A change that throws leaves the document, the history and its
// redo steps exactly as they were, and the exception goes on to the caller.
void commit(Editor& editor, const Mutation& mutate);

}  // namespace nestrel
