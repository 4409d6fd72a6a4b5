// Moving, scaling and turning primitives, their matrices, and the boxes they occupy.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>

#include "model/document.h"

namespace nestrel {

// Raised for a primitive no reader would have let through: an unknown role or path opcode,
// or a path whose numbers do not match its opcodes.
class TransformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr Matrix IDENTITY{1, 0, 0, 1, 0, 0};

// An axis-aligned box with (x, y) its smallest corner. Not quantised.
struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Box&) const = default;
};

Point applyMatrix(const Matrix& m, double x, double y);
inline Point applyMatrix(const Matrix& m, Point p) {
  return applyMatrix(m, p.x, p.y);
}

// The matrix that applies `inner` first and `outer` to its result.
Matrix composeMatrix(const Matrix& outer, const Matrix& inner);

// Nothing when the matrix collapses the plane (or its inverse is not finite).
std::optional<Matrix> invertMatrix(const Matrix& m);

// The turn by `angle` radians about `centre`.
Matrix rotationAbout(Point centre, double angle);

// The primitive's transform, or IDENTITY.
Matrix matrixOf(const Primitive& p);

// atan2(b, a) of the matrix: the direction of its x axis, 0 without a matrix.
double angleOf(const Primitive& p);

// Whether the matrix is a rotation combined with a scale (no skew); true without a matrix.
bool isDecomposable(const Primitive& p);

// rect, ellipse, image and text: the roles whose coordinates cannot hold a turn.
bool isAxisAligned(const Primitive& p);

// The primitive's own box, corners north-west, north-east, south-east, south-west, mapped
// by its matrix. Nothing when it has no box.
std::optional<std::array<Point, 4>> corners(const Primitive& p);

// The primitive moved by the quantised offset: through its matrix's translation when it has
// one, otherwise by rewriting its coordinates.
Primitive move(const Primitive& p, double dx, double dy);

// The primitive scaled about `anchor` (document space) along its own axes. Stroke widths
// stay; text follows sx alone. A skewed or singular matrix leaves the primitive unchanged.
Primitive scale(const Primitive& p, Point anchor, double sx, double sy);

// The primitive turned by `angle` radians about `centre`: in its matrix when it carries one
// or is axis-aligned (a matrix that quantises to the identity is dropped), otherwise in its
// coordinates.
Primitive rotate(const Primitive& p, Point centre, double angle);

// The axis-aligned box the primitive covers in document space, or nothing.
std::optional<Box> bounds(const Primitive& p);

// The box of its own coordinates, ignoring its matrix, or nothing. Curves count their
// control points, so a box may exceed the ink but never clips it.
std::optional<Box> localBounds(const Primitive& p);

}  // namespace nestrel
