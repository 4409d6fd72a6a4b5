// What the page's binding files share: the one editor, reached through the guard that turns a
// failure into a message, and the ports other binding files build over the page's adapter.
#pragma once

#include <emscripten/val.h>

#include <functional>

#include "editor/state/editor.h"

namespace nestrel {

// Runs the work on the editor when there is one; a failure becomes a message on the status line.
void withPageEditor(const std::function<void(Editor&)>& work);

// The chrome port over the page's adapter object (binding_chrome.cpp).
Chrome& pageChrome(emscripten::val adapter);
// The caret over the adapter's caret* methods (binding_text.cpp).
Caret* pageCaret(emscripten::val adapter);
// The picture port over the adapter's cutPicture, editPicture and holdPicture methods
// (binding_pictures.cpp).
Pictures* pagePictures(emscripten::val adapter);

}  // namespace nestrel
