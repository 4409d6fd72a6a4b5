// The page's one editor, for the binding files of each area of the page.
#pragma once

#include <functional>

#include "editor/editor.h"

namespace nestrel {

// The editor, or null before the page created it.
Editor* pageEditor();

// Runs work on the editor; a failure becomes a message on the status line rather than an
// aborted module.
void pageGuarded(const std::function<void(Editor&)>& work);

}  // namespace nestrel
