// The view: which stretch of the document the canvas shows, and the mapping between window
// positions and document points.
#pragma once

#include <optional>

#include "editor/state/editor.h"

namespace nestrel {

// A scale held to the zoom bounds.
double clampScale(double scale);

// Frames the whole space in the canvas with a 16 px margin on each side of the tighter axis,
// centred on both axes; then repaints.
void fit(Editor& editor);

// The document point under a window position. Not quantised: what builds primitives does that.
Point toDoc(const Editor& editor, double x, double y);
Point toDoc(const Editor& editor, const PointerEvent& event);
// The window position of a document point; the inverse of toDoc.
Point toScreen(const Editor& editor, const Point& point);

// Makes the canvas show the view: its view box is the view's corner and the canvas's size in
// document units. While a pan or zoom glides, the scene under the canvas keeps what it drew,
// moved and scaled to the view by a transform; otherwise it is drawn for the view.
void applyView(Editor& editor);

// Zooms so that the document point under `screenPoint` in `from` (the current view when none)
// stays under it. Does not repaint: its callers do.
void zoomAbout(Editor& editor, Point screenPoint, double nextScale,
               std::optional<View> from = std::nullopt);

}  // namespace nestrel
