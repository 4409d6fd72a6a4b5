#include "geometry/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "generated/defaults.h"
#include "model/numbers.h"

namespace nestrel {

namespace {

struct DragBox {
  double x, y, width, height;
};

std::optional<DragBox> boxOfDrag(Point from, Point to, bool square) {
  double dx = to.x - from.x;
  double dy = to.y - from.y;
  if (square) {
    // The square grows from where the drag began, on the pointer's side; a zero difference
    // counts as positive so a straight vertical drag still gets a side to grow to.
    const double side = std::max(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -side : side;
    dy = dy < 0 ? -side : side;
  }
  const DragBox box{q(std::min(from.x, from.x + dx)), q(std::min(from.y, from.y + dy)),
                    q(std::abs(dx)), q(std::abs(dy))};
  // The vocabulary refuses a zero extent, and a click that went nowhere is no shape.
  if (box.width < DEFAULTS.minExtent || box.height < DEFAULTS.minExtent) return std::nullopt;
  return box;
}

// To the nearest integer, an exact half going to the larger one.
double roundHalfUp(double v) {
  double r = std::round(v);
  // r - v is exact here (|v| is small and r within a half of it).
  if (r - v == -0.5) r += 1;
  return r;
}

}  // namespace

std::optional<Primitive> rectFromDrag(Point from, Point to, const RectOptions& options) {
  if (options.radius < 0) throw std::invalid_argument("a negative radius");
  const auto box = boxOfDrag(from, to, options.square);
  if (!box) return std::nullopt;
  Primitive rect;
  rect.role = "rect";
  rect.x = box->x;
  rect.y = box->y;
  rect.width = box->width;
  rect.height = box->height;
  if (options.radius != 0) rect.radius = q(options.radius);
  return rect;
}

std::optional<Primitive> ellipseFromDrag(Point from, Point to, const EllipseOptions& options) {
  const auto box = boxOfDrag(from, to, options.square);
  if (!box) return std::nullopt;
  Primitive ellipse;
  ellipse.role = "ellipse";
  ellipse.cx = q(box->x + box->width / 2);
  ellipse.cy = q(box->y + box->height / 2);
  ellipse.rx = q(box->width / 2);
  ellipse.ry = q(box->height / 2);
  return ellipse;
}

std::optional<Primitive> lineFromDrag(Point from, Point to, const LineOptions& options) {
  Point end = to;
  if (options.straight) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    constexpr double eighth = std::numbers::pi / 4;
    const double angle = roundHalfUp(std::atan2(dy, dx) / eighth) * eighth;
    const double length = std::sqrt(dx * dx + dy * dy);
    end = {from.x + std::cos(angle) * length, from.y + std::sin(angle) * length};
  }
  const double ex = end.x - from.x;
  const double ey = end.y - from.y;
  // Measured before rounding: a click that went nowhere is not a line.
  if (std::sqrt(ex * ex + ey * ey) < DEFAULTS.minExtent) return std::nullopt;
  Primitive line;
  line.role = "line";
  line.x1 = q(from.x);
  line.y1 = q(from.y);
  line.x2 = q(end.x);
  line.y2 = q(end.y);
  return line;
}

}  // namespace nestrel
