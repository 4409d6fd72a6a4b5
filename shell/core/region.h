// The chosen region of a frozen desktop: where it is cut, and the rounded corners of a window.
#pragma once

#include <cstdint>
#include <optional>

#include "core/image.h"

namespace nestrel {

// The part of `picture` at (x, y) of width by height, limited to the picture: the size first to
// what lies right of and below (x, y) and then at least 1, the corner and the size then to the
// picture itself. Fails with REGION_OUTSIDE when nothing of the picture is left.
RgbaImage cutRegion(const RgbaImage& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                    std::uint32_t height);

inline constexpr const char* REGION_OUTSIDE = "the region lies outside the captured picture";

// Makes the corners of `cut` transparent beyond a radius r, with one pixel of smoothing, in
// single precision: R is the smallest of r, width / 2 and height / 2 (a radius that is not a
// number gives way to the other two); nothing changes unless R is greater than 0.5. Only alpha
// changes.
void roundCorners(RgbaImage& cut, float r);

}  // namespace nestrel
