// The drag preview: what the armed tool would place, drawn into the ghost layer.
#pragma once

#include <utility>
#include <vector>

#include "editor/editor.h"
#include "geometry/transforms.h"

namespace nestrel {

// One part of a preview: a bare primitive and the style it would be placed with.
using PreviewPart = std::pair<Primitive, Style>;

// Draws every part into the ghost layer in one call, replacing what it held: drawing replaces
// the layer's content, so the parts of one mark (an arrow's shaft and head) go in together.
void preview(Editor& editor, const std::vector<PreviewPart>& parts);

// The crop's kept rectangle as two coincident outlines, a solid black one under a white dashed
// one, each one screen pixel wide: between them no background hides the edge.
void previewCrop(Editor& editor, const Box& box);

}  // namespace nestrel
