// The picker's geometry: frames in page pixels, the window under a point, and keeping
// rectangles on the window.
#include "core/picker.h"

#include <algorithm>
#include <cmath>

namespace nestrel {

namespace {

// Keeps a selection and the window frames in step with the size at which the picture is shown. The
// capture-pixel `windows` are the source, and convertFrames derives `frames` from them at the
// start and after each change of size. The scales are computed from the current inner size, so
// that has to be stored before anything is converted.
bool positive(double v) {
  return std::isfinite(v) && v > 0;
}

// The window's inner size, or nothing when it has none to speak of yet.
bool hasInnerSize(const Picker& p) {
  return positive(p.innerWidth) && positive(p.innerHeight);
}

// `hovered` is an index into `frames` and is dropped with them. Without an inner size the list
// stays empty, since the scales would divide by zero.
void convertFrames(Picker& p) {
  p.frames.clear();
  p.hovered.reset();
  if (!hasInnerSize(p)) return;
  const double sx = scaleX(p);
  const double sy = scaleY(p);
  p.frames.reserve(p.windows.size());
  for (const PickRect& w : p.windows) p.frames.push_back({w.x / sx, w.y / sy, w.w / sx, w.h / sy});
}

}  // namespace

Picker startPicker(double width, double height, std::vector<PickRect> windows, double innerWidth,
                   double innerHeight) {
  Picker p;
  // A bad inner size becomes 0 without making the picker unusable: a later resizePicker can still
  // supply one and build the frames.
  p.innerWidth = std::isfinite(innerWidth) ? std::max(0.0, innerWidth) : 0;
  p.innerHeight = std::isfinite(innerHeight) ? std::max(0.0, innerHeight) : 0;
  // Less than a whole pixel is no picture to cut from.
  if (!positive(width) || !positive(height) || width < 1 || height < 1) return p;
  p.width = width;
  p.height = height;
  p.usable = true;
  for (const PickRect& w : windows) {
    // Merely touching an edge does not count, and a NaN position fails the comparisons, so both
    // are left out.
    const bool onDesktop = w.x < width && w.y < height && w.x + w.w > 0 && w.y + w.h > 0;
    if (positive(w.w) && positive(w.h) && onDesktop) p.windows.push_back(w);
  }
  convertFrames(p);
  return p;
}

void pickerFailed(Picker& p) {
  p.usable = false;
  p.sel.reset();
  p.drag.reset();
  p.picked = false;
  p.hovered.reset();
  p.frames.clear();
  p.windows.clear();
}

void resizePicker(Picker& p, double innerWidth, double innerHeight) {
  if (!std::isfinite(innerWidth) || !std::isfinite(innerHeight)) return;
  innerWidth = std::max(0.0, innerWidth);
  innerHeight = std::max(0.0, innerHeight);
  if (innerWidth == p.innerWidth && innerHeight == p.innerHeight) return;
  const bool had = hasInnerSize(p);
  // The factors need the old size, so they are taken before it is overwritten. Going from 1000 to
  // 500 gives 0.5, and a selection at 200, 100 wide, moves to 100 and becomes 50 wide.
  const double kx = had ? innerWidth / p.innerWidth : 0;
  const double ky = had ? innerHeight / p.innerHeight : 0;
  p.innerWidth = innerWidth;
  p.innerHeight = innerHeight;
  convertFrames(p);
  // A gesture measured in the old pixels cannot go on in the new ones.
  p.drag.reset();
  if (p.sel && had && hasInnerSize(p)) {
    p.sel = within(p, {p.sel->x * kx, p.sel->y * ky, p.sel->w * kx, p.sel->h * ky});
  } else {
    p.sel.reset();
  }
}

double scaleX(const Picker& p) {
  return p.width / p.innerWidth;
}
double scaleY(const Picker& p) {
  return p.height / p.innerHeight;
}

double nearest(double v) {
  // 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
  return std::floor(v + 0.5);
}

std::optional<std::size_t> windowAt(const Picker& p, PickPoint at) {
  // `frames` keeps the front-most-first order of `windows`, so the first hit is the one on top.
  for (std::size_t i = 0; i < p.frames.size(); ++i) {
    const PickRect& f = p.frames[i];
    if (f.x <= at.x && at.x <= f.x + f.w && f.y <= at.y && at.y <= f.y + f.h) return i;
  }
  return std::nullopt;
}

PickRect clamp(const Picker& p, PickRect r) {
  // The size is cut first so that the upper bounds for x and y cannot fall below zero. In a window
  // 1000 wide, x = 950 with width 100 becomes x = 900.
  r.w = std::clamp(r.w, 0.0, p.innerWidth);
  r.h = std::clamp(r.h, 0.0, p.innerHeight);
  r.x = std::clamp(r.x, 0.0, p.innerWidth - r.w);
  r.y = std::clamp(r.y, 0.0, p.innerHeight - r.h);
  return r;
}

PickRect within(const Picker& p, PickRect r) {
  const double left = std::clamp(r.x, 0.0, p.innerWidth);
  const double top = std::clamp(r.y, 0.0, p.innerHeight);
  // Starting the range at `left` keeps the width from going negative. Here x = 950 with width 100
  // stays at 950 and shrinks to 50.
  const double right = std::clamp(r.x + r.w, left, p.innerWidth);
  const double bottom = std::clamp(r.y + r.h, top, p.innerHeight);
  return {left, top, right - left, bottom - top};
}

}  // namespace nestrel
