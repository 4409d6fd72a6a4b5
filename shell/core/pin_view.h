// Where a pinned region lies on the desktop and how large it is shown: placed where it was cut,
// zoomed by the wheel about the pointer.
#pragma once

#include <cstdint>

namespace nestrel {

inline constexpr double PIN_LEAST_ZOOM = 0.1;
inline constexpr double PIN_MOST_ZOOM = 8;
// Four notches of the wheel double or halve.
inline constexpr double PIN_NOTCHES_PER_DOUBLING = 4;

// The picture's top-left corner on the desktop and its zoom, in the desktop's logical pixels.
struct PinPlace {
  double x = 0;
  double y = 0;
  double zoom = 1;
  bool operator==(const PinPlace&) const = default;
};

// A region cut at (x, y) of the desktop, in physical pixels, shown pixel for pixel where it was
// at a display scale of `ratio` physical pixels per logical one.
PinPlace pinnedAt(std::int32_t x, std::int32_t y, double ratio);

// The place after `notches` of the wheel (positive zooms in; fractions from fine-grained wheels)
// with the pointer at (px, py) on the desktop: the picture's point under the pointer stays
// under it. The zoom stays within 10 % and 800 %, and a zoom crossing 100 % stops there, where
// the picture is sharp.
PinPlace zoomPin(const PinPlace& place, double notches, double px, double py);

// The picture's size on the desktop in logical pixels, whole: `width` physical pixels wide at
// the place's zoom and the display's scale, never less than one.
std::int32_t pinExtent(std::uint32_t pixels, double zoom, double ratio);

}  // namespace nestrel
