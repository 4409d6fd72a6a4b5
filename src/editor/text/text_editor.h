// Text editing on the canvas: labels, the caret opened for new text or for an edit, and labels
// written from what was typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/editor.h"

namespace nestrel {

// Opens the caret for new text with its baseline starting at `at` (document units), or for
// editing the top-level label `label` when one is named (at its first run's x and topmost
// baseline, holding its text, all selected). Naming an entry that is not a label opens nothing.
void openTextEditor(Editor& editor, Point at, const std::optional<std::string>& label = {});

// Writes a label of `text` with its first baseline at `point`, in `size` and painted `colour`:
// one run, or a group of runs for several lines. `old`, when named, is removed first. Returns
// the placed entry, or none when the text holds nothing worth writing.
std::optional<Primitive> writeLabel(GraphicDocument& doc, Point point, std::string_view text,
                                    double size, const std::string& colour,
                                    const std::optional<std::string>& old = std::nullopt);

// What a finished caret does with its text: rewrites the edited label (deleting it when emptied)
// or places new text and hands back to the select tool, each as one undo step.
void finishText(Editor& editor, const std::string& text, const std::optional<Primitive>& label);

// A key typed into the caret. Enter makes a new line; Control or Command with Enter, and Escape,
// finish the caret. Keys that finish a composition in progress belong to the input method.
// Returns whether the editor took the key (the platform's own handling is then suppressed).
bool caretKey(Editor& editor, const KeyEvent& event, bool composing);

// The caret's text changed (typing, pasting, an input method): the field is sized to it again.
void caretInput(Editor& editor, std::string_view text);

// The caret lost the focus, which is what a click anywhere else does: it finishes.
void caretBlurred(Editor& editor);

// Keeps an open caret over its text when the view zooms or pans; part of every repaint.
void paintCaret(Editor& editor);

}  // namespace nestrel
