// Keys work in capture pixels, not in the overlay's own: on a display at 150 % one page pixel is
// one and a half pixels of the picture, and an arrow must still move the cut by exactly one. The
// selection is read as whole capture pixels, moved, and written back, so that a selection drawn
// between pixels lands on them with the first key.
#include "core/picker_keys.h"

#include <algorithm>
#include <cmath>

#include "core/picker_commands.h"

namespace nestrel {

namespace {

bool scalesUsable(const Picker& p) {
  const double sx = scaleX(p), sy = scaleY(p);
  return std::isfinite(sx) && std::isfinite(sy) && sx > 0 && sy > 0;
}

// The smallest selection in capture pixels along one axis: what is smaller is a change of mind.
double smallest(double scale) {
  return std::ceil(MINIMUM_SIZE * scale - 1e-9);
}

}  // namespace

std::optional<PickRect> selectionPixels(const Picker& p) {
  if (!p.usable || !p.sel || !scalesUsable(p)) return std::nullopt;
  const double sx = scaleX(p), sy = scaleY(p);
  const double width = std::floor(p.width), height = std::floor(p.height);
  const double x = std::clamp(nearest(p.sel->x * sx), 0.0, width - 1);
  const double y = std::clamp(nearest(p.sel->y * sy), 0.0, height - 1);
  const double w = std::clamp(nearest(p.sel->w * sx), 1.0, width - x);
  const double h = std::clamp(nearest(p.sel->h * sy), 1.0, height - y);
  return PickRect{x, y, w, h};
}

bool selectPixels(Picker& p, PickRect r) {
  if (!p.usable || !scalesUsable(p)) return false;
  const double width = std::floor(p.width), height = std::floor(p.height);
  const double left = std::clamp(std::round(r.x), 0.0, width);
  const double top = std::clamp(std::round(r.y), 0.0, height);
  const double right = std::clamp(std::round(r.x + r.w), left, width);
  const double bottom = std::clamp(std::round(r.y + r.h), top, height);
  const double sx = scaleX(p), sy = scaleY(p);
  if (right - left < smallest(sx) || bottom - top < smallest(sy)) return false;
  p.sel = PickRect{left / sx, top / sy, (right - left) / sx, (bottom - top) / sy};
  p.drag.reset();
  p.hovered.reset();
  p.picked = false;
  return true;
}

bool keyMove(Picker& p, const KeyMove& key) {
  if (p.drag) return false;
  const std::optional<PickRect> now = selectionPixels(p);
  if (!now) return false;
  const double step = key.tenfold ? KEY_STEP_TENFOLD : KEY_STEP;
  const double dx = key.arrow == Arrow::Left ? -step : key.arrow == Arrow::Right ? step : 0;
  const double dy = key.arrow == Arrow::Up ? -step : key.arrow == Arrow::Down ? step : 0;
  const double width = std::floor(p.width), height = std::floor(p.height);
  PickRect r = *now;
  if (key.edge) {
    r.w = std::clamp(r.w + dx, std::min(r.w, smallest(scaleX(p))), width - r.x);
    r.h = std::clamp(r.h + dy, std::min(r.h, smallest(scaleY(p))), height - r.y);
  } else {
    r.x = std::clamp(r.x + dx, 0.0, width - r.w);
    r.y = std::clamp(r.y + dy, 0.0, height - r.h);
  }
  const double sx = scaleX(p), sy = scaleY(p);
  const PickRect moved{r.x / sx, r.y / sy, r.w / sx, r.h / sy};
  if (r == *now && p.sel == moved) return false;
  p.sel = moved;
  // A window's frame with its size changed is a region of its own; moved, it keeps its corners.
  if (key.edge) p.picked = false;
  return true;
}

}  // namespace nestrel
