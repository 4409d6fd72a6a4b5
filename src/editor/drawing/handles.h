// The arithmetic of the selection's three live gestures: moving, scaling about the opposite
// corner in the entry's own frame, and turning about the middle of its box.
#pragma once

#include <optional>
#include <string_view>

#include "editor/state/state.h"
#include "model/document.h"

namespace nestrel {

// The smallest factor a handle drag scales to: dragged across the anchor, an entry shrinks to
// 1 % along that axis and never mirrors.
inline constexpr double MIN_SCALE_FACTOR = 0.01;

// The extent as seen from the anchor: itself on the side the handle pulls towards positive
// coordinates ("e" for width, "s" for height), negated on the other side. `side` is the handle's
// letter for that axis.
double signedExtent(double extent, bool positiveSide);

// An entry scaled about `anchor` (document space) by the two factors. An arrow keeps its head
// the size its ink asks for: the tail and point move and the head is rebuilt at the shaft's
// width (or `armedWidth` when the shaft has no stroke); anything else is scaled as geometry.
Primitive rescaled(const Primitive& entry, const GraphicDocument& doc, Point anchor, double sx,
                   double sy, double armedWidth);

// The drag a press on a corner handle starts, or nothing for a name that is not a corner or an
// entry without a box.
std::optional<Drag> beginScale(const Primitive& entry, std::string_view handle, Point press);
// The entry as the scale drag makes it with the pointer at `at`.
Primitive scaleTo(const Drag& drag, const GraphicDocument& doc, Point at, double armedWidth);

// The drag a press on the rotate handle starts, or nothing for an entry without a box.
std::optional<Drag> beginRotate(const Primitive& entry, Point press);
// The turn of this gesture with the pointer at `at`; with `snap` the entry's total angle lands
// on a multiple of 15 degrees.
double turnOf(const Drag& drag, Point at, bool snap);
// The entry as the rotate drag makes it with the pointer at `at`.
Primitive rotateTo(const Drag& drag, Point at, bool snap);

// The entry as the move drag makes it with the pointer at `at`.
Primitive moveTo(const Drag& drag, Point at);

}  // namespace nestrel
