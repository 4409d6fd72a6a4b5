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
  if (!std::isfinite(notches) || notches == 0) return place;
  double zoom = place.zoom * std::pow(PIN_ZOOM_STEP, notches);
  if ((place.zoom < 1 && zoom > 1) || (place.zoom > 1 && zoom < 1)) zoom = 1;
  zoom = std::clamp(zoom, PIN_LEAST_ZOOM, PIN_MOST_ZOOM);
  const double grow = zoom / place.zoom;
  return {px - (px - place.x) * grow, py - (py - place.y) * grow, zoom};
}

std::int32_t pinExtent(std::uint32_t pixels, double zoom, double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(pixels * zoom / ratio)));
}

}  // namespace nestrel
