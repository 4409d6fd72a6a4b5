#include "geometry/freehand.h"

#include <cmath>

#include "generated/vocabulary.h"
#include "model/numbers.h"

namespace nestrel {

std::vector<Point> sample(std::span<const Point> trail, double minDistance) {
  std::vector<Point> kept;
  for (const Point& seen : trail) {
    const Point p{q(seen.x), q(seen.y)};
    if (kept.empty()) {
      kept.push_back(p);
      continue;
    }
    // From the last point kept, not the last seen: a slow drift would otherwise pass
    // unthinned one small step at a time.
    const double dx = p.x - kept.back().x;
    const double dy = p.y - kept.back().y;
    if (std::sqrt(dx * dx + dy * dy) >= minDistance) kept.push_back(p);
  }
  return kept;
}

std::optional<Primitive> toPath(std::span<const Point> points) {
  if (points.empty()) return std::nullopt;
  Primitive path;
  path.role = "path";
  const std::size_t n = points.size();
  if (n == 1) {
    // A dot: a round cap draws a zero-length line as one.
    const double x = q(points[0].x);
    const double y = q(points[0].y);
    path.ops = {"move", "line"};
    path.coords = {x, y, x, y};
    return path;
  }
  // The index clamped to the trail, so the ends repeat their own point as a neighbour.
  const auto at = [&](std::ptrdiff_t i) -> const Point& {
    const auto last = static_cast<std::ptrdiff_t>(n) - 1;
    return points[static_cast<std::size_t>(i < 0 ? 0 : i > last ? last : i)];
  };
  path.ops.reserve(n);
  path.coords.reserve(2 + 6 * (n - 1));
  path.ops.push_back("move");
  path.coords.push_back(q(points[0].x));
  path.coords.push_back(q(points[0].y));
  for (std::ptrdiff_t i = 0; i + 1 < static_cast<std::ptrdiff_t>(n); ++i) {
    const Point& before = at(i - 1);
    const Point& p0 = at(i);
    const Point& p1 = at(i + 1);
    const Point& after = at(i + 2);
    // Each number is quantised the moment it is made; rounding the finished curve instead
    // would give different digits, and every build must write the same ones.
    path.ops.push_back("cubic");
    path.coords.push_back(q(p0.x + (p1.x - before.x) / 6));
    path.coords.push_back(q(p0.y + (p1.y - before.y) / 6));
    path.coords.push_back(q(p1.x - (after.x - p0.x) / 6));
    path.coords.push_back(q(p1.y - (after.y - p0.y) / 6));
    path.coords.push_back(q(p1.x));
    path.coords.push_back(q(p1.y));
  }
  return path;
}

std::optional<Primitive> fromPointerTrail(std::span<const Point> trail, double minDistance) {
  return toPath(sample(trail, minDistance));
}

std::optional<std::string> checkPath(std::optional<std::span<const std::string>> ops,
                                     std::optional<std::span<const PathCoordinate>> coords) {
  if (!ops || ops->empty()) return "a path with no :ops";
  if (!coords) return "a path with no :coords";
  if (ops->front() != "move") return "a path whose :ops does not begin with the move code";
  std::size_t want = 0;
  for (const std::string& op : *ops) {
    const auto code = opcodeCode(op);
    if (!code) return "a path opcode this vocabulary does not name: " + op;
    want += static_cast<std::size_t>(PATH_OPCODES[static_cast<std::size_t>(*code)].arity);
  }
  for (const PathCoordinate& c : *coords) {
    if (const auto* text = std::get_if<std::string>(&c)) {
      return "a path coordinate that is not a number: " + *text;
    }
    const double n = std::get<double>(c);
    if (!std::isfinite(n)) return "a path coordinate that is not a number: " + numberText(n);
  }
  if (want != coords->size()) {
    return ":ops calls for " + std::to_string(want) + " numbers and :coords holds " +
           std::to_string(coords->size());
  }
  return std::nullopt;
}

std::optional<std::string> checkPath(std::span<const std::string> ops,
                                     std::span<const double> coords) {
  std::vector<PathCoordinate> values(coords.begin(), coords.end());
  return checkPath(std::optional(ops), std::optional<std::span<const PathCoordinate>>(values));
}

}  // namespace nestrel
