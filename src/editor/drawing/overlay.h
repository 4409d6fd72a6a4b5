// The selection overlay: a dashed box in the selected entry's own frame, four corner handles
// outside its corners and a rotate handle on a stem above it, sized in screen pixels.
#pragma once

#include <optional>

#include "editor/state/editor.h"
#include "svg/element.h"

namespace nestrel {

// Whether an entry may be turned: everything but the backdrop, the picture being annotated.
bool rotatable(const GraphicDocument& doc, const Primitive& entry);

// The overlay layer's content for the state: nothing without a selection that names a top-level
// entry with a box. Sizes are screen pixels at `scale`; `coarse` selects the finger-sized
// handles.
std::optional<Element> overlayOf(const State& state, bool coarse);

}  // namespace nestrel
