// The chrome the editor keeps up to date: the status line (title, hint, message, vocabulary
// label), the pointer over the canvas, and the style sheet's colour properties.
#pragma once

#include <string>
#include <string_view>

#include "editor/editor.h"

namespace nestrel {

// "page · graphic v0 · fe48144b" in a plain page, "shell · …" inside the shell: the last field is
// the start of the vocabulary document's recorded SHA-256 digest.
std::string vocabularyLabel(const Platform& platform);
// "graphic — artwork stored exactly, with nothing required to mean anything (draft)".
std::string vocabularyTooltip();

// Builds the chrome at start-up: publishes the chrome and palette colours as the style sheet's
// properties --c-{token} and --p-{palette id}, and sets the vocabulary label and its tooltip.
void buildChrome(Editor& editor);

// Brings the status line and the canvas's pointer up to date; part of every repaint.
void paintChrome(Editor& editor);

// The title field was changed and confirmed: one commit gives the document that title, or
// "Untitled" when it was emptied.
void titleChanged(Editor& editor, std::string_view value);

}  // namespace nestrel
