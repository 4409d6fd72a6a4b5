// Seeded random graphic documents that the reader accepts: every role, groups in groups,
// matrices, gradients and ramps, inline paint, awkward texts and names.
#pragma once

#include <cstdint>

#include "model/document.h"

namespace nestrel::testing {

// The same seed gives the same document in every build (no standard distributions, whose
// results differ between C++ libraries). Numbers are on the grid.
GraphicDocument generateDocument(std::uint64_t seed);

}  // namespace nestrel::testing
