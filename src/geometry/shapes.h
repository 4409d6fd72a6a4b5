// Rectangles, ellipses and lines from a drag's start and current point.
#pragma once

#include <optional>

#include "model/document.h"

namespace nestrel {

struct RectOptions {
  bool square = false;  // Shift: equal sides, grown from the start towards the pointer
  double radius = 0;    // corner radius; 0 writes none
};

struct EllipseOptions {
  bool square = false;  // Shift: a circle
};

struct LineOptions {
  bool straight = false;  // Shift: snap to the nearest multiple of 45 degrees
};

// Each returns a bare primitive (no identifier, no style) with quantised numbers, or nothing
// for a drag whose quantised width or height is below minExtent (a line: whose length is).
// rectFromDrag throws std::invalid_argument for a negative radius.
std::optional<Primitive> rectFromDrag(Point from, Point to, const RectOptions& options = {});
std::optional<Primitive> ellipseFromDrag(Point from, Point to, const EllipseOptions& options = {});
std::optional<Primitive> lineFromDrag(Point from, Point to, const LineOptions& options = {});

}  // namespace nestrel
