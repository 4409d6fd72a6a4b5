// Cropping the document to a rectangle: geometry at once, the backdrop's pixels cut later.
#pragma once

#include "editor/editor.h"

namespace nestrel {

// Crops the document to `box` (document units). Completes later when the backdrop's picture
// must be cut first.
void cropTo(Editor& editor, const Box& box);

}  // namespace nestrel
