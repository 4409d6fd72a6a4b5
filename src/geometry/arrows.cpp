#include "geometry/arrows.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "generated/defaults.h"
#include "model/numbers.h"

namespace nestrel {

namespace {

double distance(Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::optional<ArrowParts> arrowParts(Point from, Point to, double width) {
  if (!(width > 0) || !std::isfinite(width)) {
    throw std::invalid_argument("an arrow width that is not a positive number: " +
                                numberText(width));
  }
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Any drag that moves at all makes an arrow; only one too short for the grid does not.
  if (q(len) <= 0) return std::nullopt;
  const Point u{dx / len, dy / len};
  const double wanted = width * DEFAULTS.arrowHeadLength;
  // A short arrow gets a smaller head of the same shape, never one reaching behind the tail.
  const double shrink = std::min(1.0, len * DEFAULTS.arrowHeadShare / wanted);
  const double headLength = wanted * shrink;
  const double halfWidth = width * DEFAULTS.arrowHeadHalfWidth * shrink;
  const Point base{to.x - u.x * headLength, to.y - u.y * headLength};
  const Point n{-u.y, u.x};

  // Only the ten stored numbers are rounded, each once.
  ArrowParts parts;
  parts.shaft.role = "line";
  parts.shaft.x1 = q(from.x);
  parts.shaft.y1 = q(from.y);
  parts.shaft.x2 = q(base.x);
  parts.shaft.y2 = q(base.y);
  parts.head.role = "polygon";
  parts.head.points = {
      {q(to.x), q(to.y)},
      {q(base.x + n.x * halfWidth), q(base.y + n.y * halfWidth)},
      {q(base.x - n.x * halfWidth), q(base.y - n.y * halfWidth)},
  };
  return parts;
}

std::optional<Arrow> asArrow(const Primitive& p) {
  if (p.role != "group" || p.children.size() != 2) return std::nullopt;
  const Primitive& shaft = p.children[0];
  const Primitive& head = p.children[1];
  if (shaft.role != "line" || head.role != "polygon" || head.points.size() != 3) {
    return std::nullopt;
  }
  if (!shaft.x1 || !shaft.y1 || !shaft.x2 || !shaft.y2) return std::nullopt;
  const Point tail{*shaft.x1, *shaft.y1};
  const Point end{*shaft.x2, *shaft.y2};
  const Point& apex = head.points[0];
  const Point& left = head.points[1];
  const Point& right = head.points[2];
  const Point middle{(left.x + right.x) / 2, (left.y + right.y) / 2};
  if (distance(middle, end) > TOLERANCE) return std::nullopt;
  // A head pointing back at the tail is some other drawing.
  if (distance(tail, apex) < distance(tail, end)) return std::nullopt;
  return Arrow{shaft, head, tail, apex};
}

std::optional<Primitive> rescale(const Primitive& group, Point anchor, double sx, double sy,
                                 double width) {
  const auto arrow = asArrow(group);
  if (!arrow) return std::nullopt;
  const auto mapped = [&](Point p) {
    return Point{anchor.x + (p.x - anchor.x) * sx, anchor.y + (p.y - anchor.y) * sy};
  };
  // The head belongs to the ink, like the stroke width: it is rebuilt, never stretched.
  const auto parts = arrowParts(mapped(arrow->tail), mapped(arrow->tip), width);
  if (!parts) return std::nullopt;
  Primitive out = group;
  Primitive& shaft = out.children[0];
  shaft.x1 = parts->shaft.x1;
  shaft.y1 = parts->shaft.y1;
  shaft.x2 = parts->shaft.x2;
  shaft.y2 = parts->shaft.y2;
  out.children[1].points = parts->head.points;
  return out;
}

}  // namespace nestrel
