// The drag preview: what the armed tool would place, drawn into the ghost layer.
#pragma once

#include <utility>
#include <vector>

#include "editor/state/editor.h"
#include "geometry/transforms.h"

namespace nestrel {

// One part of a preview: a bare primitive and the style it would be placed with.
using PreviewPart = std::pair<Primitive, Style>;

// Draws every part into the ghost layer in one call, replacing what it held: drawing replaces
// the layer's content, so the parts of one mark (an arrow's shaft and head) go in together.
void preview(Editor& editor, const std::vector<PreviewPart>& parts);

// The freehand stroke of the drag's `samples` with the style: the same path as toPath of the
// samples, sent as stretches of path of which only the growing end changes from move to move.
// Finished stretches are kept in the drag.
void previewStroke(Editor& editor, Drag& drag, const Style& style);

// Adds a point of the trail to `samples` by the rule of sample(): quantised, and kept only at
// the thinning distance from the last point kept.
void addSample(std::vector<Point>& samples, Point seen);

// The rectangle of a crop or a redaction as two coincident outlines, a solid black one under a
// white dashed one, each one screen pixel wide: between them no background hides the edge.
void previewFrame(Editor& editor, const Box& box);

}  // namespace nestrel
