// The pin's geometry, kept apart from its window so that the zoom's arithmetic can be checked
// without one.
#include "core/pin_view.h"

#include <algorithm>
#include <cmath>

namespace nestrel {

PinPlace pinnedAt(std::int32_t x, std::int32_t y, double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  return {x / ratio, y / ratio, 1};
}

PinPlace zoomPin(const PinPlace& place, double notches, double px, double py) {
  if (!std::isfinite(notches) || notches == 0 || !(place.zoom > 0)) return place;
  // In powers of two, four notches each, the power taken to a millionth and the place to a
  // thousandth of a pixel: notches in and as many out come back to exactly where they began, and
  // four from 100 % make exactly 200 %, one at a time or all at once.
  const auto snap = [](double v, double unit) { return std::round(v / unit) * unit; };
  double zoom = std::exp2(snap(std::log2(place.zoom) + notches / PIN_NOTCHES_PER_DOUBLING, 1e-6));
  if ((place.zoom < 1 && zoom > 1) || (place.zoom > 1 && zoom < 1)) zoom = 1;
  zoom = std::clamp(zoom, PIN_LEAST_ZOOM, PIN_MOST_ZOOM);
  const double grow = zoom / place.zoom;
  return {snap(px - (px - place.x) * grow, 1e-3), snap(py - (py - place.y) * grow, 1e-3), zoom};
}

std::int32_t pinExtent(std::uint32_t pixels, double zoom, double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(pixels * zoom / ratio)));
}

}  // namespace nestrel
