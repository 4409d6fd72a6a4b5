// The repaint: the view, the page, the document layers, the overlay and the chrome.
#pragma once

#include "editor/state/editor.h"

namespace nestrel {

// The full repaint, in order: the view, the page rectangle, the layers' flip for a space whose
// y axis points up, the document into art and hit, the selection overlay, the chrome. Sends the
// page only what changed since the last repaint.
void paint(Editor& editor);

// The two document layers alone, at the current scale: what a live drag redraws.
void paintDocument(Editor& editor);

// A wheel or pinch step is about to move the view: until the view has rested for
// ZOOM_SETTLE_MS, the scene is carried to it by a transform instead of being drawn again, and
// the hit layer keeps the tolerance it was drawn with.
void glide(Editor& editor);

// The selection overlay: the selected entry's box and handles, or nothing.
void paintOverlay(Editor& editor);

// Empties the drag preview.
void clearGhost(Editor& editor);

// Forgets image sources no layer uses any more, on the page as well.
void releaseSources(Editor& editor);

}  // namespace nestrel
