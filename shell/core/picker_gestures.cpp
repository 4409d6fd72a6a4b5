// The picker as a small state machine over `drag`: nothing under way, drawing, moving, or
// pulling a grip. Each gesture is measured from where it began, so a move never accumulates
// rounding and an edge pulled past its opposite flips the rectangle rather than inverting it.
#include "core/picker_gestures.h"

#include <array>
#include <cmath>
#include <string_view>

namespace nestrel {

namespace {

bool tooSmall(const PickRect& r) {
  return r.w < MINIMUM_SIZE || r.h < MINIMUM_SIZE;
}

bool has(std::string_view grip, char side) {
  return grip.find(side) != std::string_view::npos;
}

PickRect pulled(const PickRect& start, std::string_view grip, double dx, double dy) {
  PickRect r = start;
  if (has(grip, 'w')) {
    r.x += dx;
    r.w -= dx;
  }
  if (has(grip, 'e')) r.w += dx;
  if (has(grip, 'n')) {
    r.y += dy;
    r.h -= dy;
  }
  if (has(grip, 's')) r.h += dy;
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  return r;
}

}  // namespace

bool isGrip(std::string_view name) {
  static constexpr std::array<std::string_view, 8> GRIPS{"nw", "n", "ne", "e",
                                                         "se", "s", "sw", "w"};
  for (std::string_view g : GRIPS) {
    if (g == name) return true;
  }
  return false;
}

bool press(Picker& p, const PickPress& event) {
  if (!p.usable || event.target == PickTarget::Bar) return false;
  if (event.target == PickTarget::Grip && p.sel && isGrip(event.grip)) {
    p.drag = PickDrag{event.grip, event.at, p.sel, std::nullopt, false};
  } else if (event.target == PickTarget::Hole && p.sel) {
    p.drag = PickDrag{"move", event.at, p.sel, std::nullopt, false};
  } else {
    p.drag = PickDrag{"draw", event.at, std::nullopt, windowAt(p, event.at), false};
  }
  return true;
}

bool move(Picker& p, PickPoint at) {
  if (!p.usable) return false;
  if (!p.drag) {
    if (p.sel) return false;
    const std::optional<std::size_t> over = windowAt(p, at);
    if (over == p.hovered) return false;
    p.hovered = over;
    return true;
  }
  PickDrag& d = *p.drag;
  const double dx = at.x - d.from.x;
  const double dy = at.y - d.from.y;
  const std::optional<PickRect> before = p.sel;
  if (d.mode == "draw") {
    if (std::abs(dx) > DRAG_THRESHOLD || std::abs(dy) > DRAG_THRESHOLD) {
      d.dragging = true;
      d.over.reset();
      p.picked = false;
    }
    // Until then it is a click: a jitter of a pixel or two must not replace the selection.
    if (!d.dragging) return false;
    p.sel =
        within(p, {std::min(at.x, d.from.x), std::min(at.y, d.from.y), std::abs(dx), std::abs(dy)});
  } else if (d.mode == "move") {
    const PickRect& s = *d.start;
    p.sel = clamp(p, {s.x + dx, s.y + dy, s.w, s.h});
  } else {
    p.picked = false;
    p.sel = within(p, pulled(*d.start, d.mode, dx, dy));
  }
  return p.sel != before;
}

bool release(Picker& p) {
  if (!p.drag) return false;
  const PickDrag d = *p.drag;
  p.drag.reset();
  if (d.mode == "draw" && d.over && (!p.sel || tooSmall(*p.sel)) && *d.over < p.frames.size()) {
    // A click on a window takes the part of its frame that lies on the screen.
    p.sel = within(p, p.frames[*d.over]);
    p.picked = true;
    p.hovered.reset();
    if (!tooSmall(*p.sel)) return true;
  }
  if (p.sel && tooSmall(*p.sel)) {
    p.sel.reset();
    p.picked = false;
  }
  return true;
}

}  // namespace nestrel
