// Moving, scaling and turning the selected entry.
#include "editor/drawing/handles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "generated/defaults.h"
#include "geometry/arrows.h"
#include "geometry/transforms.h"
#include "svg/paint.h"

namespace nestrel {

namespace {

bool isCorner(std::string_view handle) {
  return handle == "nw" || handle == "ne" || handle == "sw" || handle == "se";
}

bool west(std::string_view handle) {
  return handle.find('w') != std::string_view::npos;
}

bool north(std::string_view handle) {
  return handle.find('n') != std::string_view::npos;
}

Point boxMiddle(const Box& b) {
  return {b.x + b.width / 2, b.y + b.height / 2};
}

double factor(double corner, double anchor, double extent, bool positiveSide) {
  if (extent == 0) return 1;
  return std::max(MIN_SCALE_FACTOR, (corner - anchor) / signedExtent(extent, positiveSide));
}

}  // namespace

double signedExtent(double extent, bool positiveSide) {
  return positiveSide ? extent : -extent;
}

Primitive rescaled(const Primitive& entry, const GraphicDocument& doc, Point anchor, double sx,
                   double sy, double armedWidth) {
  if (asArrow(entry)) {
    const Style shaft = styleOf(entry.children.front(), doc);
    const double width = shaft.stroke ? shaft.stroke->width : armedWidth;
    // The arrow's own coordinates: a group carrying a matrix is scaled along its own axes.
    Point local = anchor;
    if (entry.transform) {
      const std::optional<Matrix> inv = invertMatrix(*entry.transform);
      if (inv && isDecomposable(entry)) local = applyMatrix(*inv, anchor);
    }
    if (width > 0 && std::isfinite(width)) {
      if (std::optional<Primitive> rebuilt = rescale(entry, local, sx, sy, width)) return *rebuilt;
    }
  }
  return scale(entry, anchor, sx, sy);
}

std::optional<Drag> beginScale(const Primitive& entry, std::string_view handle, Point press) {
  if (!isCorner(handle)) return std::nullopt;
  const std::optional<Box> b = localBounds(entry);
  if (!b) return std::nullopt;
  const Matrix m = matrixOf(entry);
  Drag drag;
  drag.kind = "scale";
  drag.handle = std::string(handle);
  drag.anchor = applyMatrix(m, west(handle) ? b->x + b->width : b->x,
                            north(handle) ? b->y + b->height : b->y);
  drag.edge = applyMatrix(m, west(handle) ? b->x : b->x + b->width,
                          north(handle) ? b->y : b->y + b->height);
  drag.start = press;
  drag.at = press;
  drag.before = entry;
  return drag;
}

Primitive scaleTo(const Drag& drag, const GraphicDocument& doc, Point at, double armedWidth) {
  const Primitive& before = *drag.before;
  const Matrix inv = invertMatrix(matrixOf(before)).value_or(IDENTITY);
  const std::optional<Box> b = localBounds(before);
  if (!b) return before;
  const Point pointer = applyMatrix(inv, at);
  const Point edge = applyMatrix(inv, drag.edge);
  const Point grab = applyMatrix(inv, *drag.start);
  const Point anchor = applyMatrix(inv, drag.anchor);
  // The handle sits beside its corner, not on it: carrying the grab's offset keeps taking hold
  // of it from jumping the shape by the handle's size.
  const Point corner{pointer.x + (edge.x - grab.x), pointer.y + (edge.y - grab.y)};
  const double sx = factor(corner.x, anchor.x, b->width, !west(drag.handle));
  const double sy = factor(corner.y, anchor.y, b->height, !north(drag.handle));
  return rescaled(before, doc, drag.anchor, sx, sy, armedWidth);
}

std::optional<Drag> beginRotate(const Primitive& entry, Point press) {
  const std::optional<Box> b = localBounds(entry);
  if (!b) return std::nullopt;
  Drag drag;
  drag.kind = "rotate";
  // The middle of the box, not a text run's anchor on its baseline, which would swing the run
  // through an arc.
  drag.centre = applyMatrix(matrixOf(entry), boxMiddle(*b));
  drag.from = std::atan2(press.y - drag.centre.y, press.x - drag.centre.x);
  drag.was = angleOf(entry);
  drag.start = press;
  drag.at = press;
  drag.before = entry;
  return drag;
}

double turnOf(const Drag& drag, Point at, bool snap) {
  double turn = std::atan2(at.y - drag.centre.y, at.x - drag.centre.x) - drag.from;
  if (snap) {
    // The total angle snaps, wherever the entry started: a shape at 10 degrees goes to 15 or 0,
    // never to 25.
    const double step = DEFAULTS.rotateSnap * std::numbers::pi / 180;
    turn = std::floor((drag.was + turn) / step + 0.5) * step - drag.was;
  }
  return turn;
}

Primitive rotateTo(const Drag& drag, Point at, bool snap) {
  return rotate(*drag.before, drag.centre, turnOf(drag, at, snap));
}

Primitive moveTo(const Drag& drag, Point at) {
  return move(*drag.before, at.x - drag.start->x, at.y - drag.start->y);
}

}  // namespace nestrel
