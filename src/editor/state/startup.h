// Starting the editor, and the canvas's changes of size.
#pragma once

#include <string>

#include "editor/state/editor.h"

namespace nestrel {

// "nestrel — 9 tools, and the document you are editing is a @vocab/graphic/v0 document".
std::string welcome();

// The editor's share of start-up, once the page has attached its listeners and published the
// console object: the chrome, the first fit, the welcome message.
void start(Editor& editor);

// The canvas moved or changed size. The view's corner and scale stay, so more or less of the
// document shows; only the Fit command refits.
void resize(Editor& editor, const CanvasBox& canvas);

}  // namespace nestrel
