// SVG transform lists read into one matrix, and the two tests that decide whether a matrix can
// be baked into a primitive's coordinates.
#pragma once

#include <string_view>

#include "model/document.h"

namespace nestrel::svgimport {

// The matrix of a transform list: each function composed onto the running matrix as the inner
// one, so "translate(10) scale(2)" maps (1, 1) to (12, 2). Names match with their case; text
// between functions is ignored. Throws Unconvertible for a matrix() without six arguments and
// for a function it does not know.
Matrix parseTransform(std::string_view text);

// No rotation or skew: |b| and |c| below 1e-9.
bool isAxisAligned(const Matrix& m);

// Axis-aligned with no scale either: |a - 1| and |d - 1| below 1e-9 too.
bool isTranslation(const Matrix& m);

}  // namespace nestrel::svgimport
