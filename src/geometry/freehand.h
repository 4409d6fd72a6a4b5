// Pen and highlighter strokes: a pointer trail thinned to samples and joined by a curve
// through every sample, and the test a path's opcodes and numbers must pass.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "generated/defaults.h"
#include "model/document.h"

namespace nestrel {

// The trail's points quantised, keeping the first and then each point at least minDistance
// from the last one kept.
std::vector<Point> sample(std::span<const Point> trail,
                          double minDistance = DEFAULTS.minSampleDistance);

// A bare path through the points: move and a line to the same point for one point, move and
// a uniform Catmull-Rom cubic per gap for more, each number quantised as it is computed.
// Nothing for no points.
std::optional<Primitive> toPath(std::span<const Point> points);

// toPath of sample of the trail.
std::optional<Primitive> fromPointerTrail(std::span<const Point> trail,
                                          double minDistance = DEFAULTS.minSampleDistance);

// A path coordinate as a document holds it: a number, or the text of whatever else stands
// there (which the complaint quotes).
using PathCoordinate = std::variant<double, std::string>;

// The complaint about opcode names and coordinates that do not form a path, or nothing when
// they do. An absent argument stands for a value that is not a sequence at all.
std::optional<std::string> checkPath(std::optional<std::span<const std::string>> ops,
                                     std::optional<std::span<const PathCoordinate>> coords);
// The same test on a path held in the model; a number must be finite.
std::optional<std::string> checkPath(std::span<const std::string> ops,
                                     std::span<const double> coords);

}  // namespace nestrel
