// Arrows: a stroked shaft and a filled three-point head, built from a tail, a point and a
// stroke width, and recognised again from that shape alone.
#pragma once

#include <optional>

#include "model/document.h"

namespace nestrel {

// How far a head's base midpoint may lie from the shaft's end, in user units: far looser
// than the grid, far tighter than anything drawn by accident.
inline constexpr double TOLERANCE = 0.01;

struct ArrowParts {
  Primitive shaft;  // line from the tail to the middle of the head's base
  Primitive head;   // polygon: apex, then the base's two ends
};

// The bare parts (no identifiers, no styles) of the arrow from `from` to `to` drawn `width`
// wide, or nothing when its length quantises to zero. The head is clamped to a share of the
// length. Throws std::invalid_argument for a width that is not a positive finite number.
std::optional<ArrowParts> arrowParts(Point from, Point to, double width);

struct Arrow {
  Primitive shaft;
  Primitive head;
  Point tail;  // the shaft's start
  Point tip;   // the head's apex
};

// The arrow a group is, judged by its two children's geometry, or nothing.
std::optional<Arrow> asArrow(const Primitive& p);

// The arrow group with its tail and tip scaled about `anchor` (in the group's own
// coordinates) and its head rebuilt for `width`; identifiers, styles and every other member
// are kept. Nothing when the group is not an arrow or its new length is zero.
std::optional<Primitive> rescale(const Primitive& group, Point anchor, double sx, double sy,
                                 double width);

}  // namespace nestrel
