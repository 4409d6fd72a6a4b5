// What the page's binding files share: the one editor's guarded entry, and the ports that other
// binding files build over the page's adapter object when the editor is created.
#pragma once

#include <emscripten/val.h>

#include <functional>

#include "editor/caret.h"
#include "editor/editor.h"
#include "editor/pictures.h"

namespace nestrel {

// Runs work on the page's editor, if it exists; a failure becomes a message on the status line
// rather than an aborted module.
void guardedRun(const std::function<void(Editor&)>& work);

// The caret over the adapter's caret* methods (binding_text.cpp).
Caret* pageCaret(emscripten::val adapter);
// The picture cutter over the adapter's cutPicture method (binding_crop.cpp).
Pictures* pagePictures(emscripten::val adapter);

}  // namespace nestrel
