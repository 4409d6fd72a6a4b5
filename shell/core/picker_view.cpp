// Placing the overlay's elements: the size label above the selection, the bar below it when
// there is room and above it otherwise, both kept on the screen.
#include "core/picker_view.h"

#include <algorithm>
#include <cmath>

namespace nestrel {

namespace {

// A whole number of capture pixels as text; the label's numbers are small and never negative.
std::string pixels(double v) {
  if (!std::isfinite(v) || v < 0) return "0";
  return std::to_string(static_cast<long long>(v));
}

}  // namespace

PickerView paintPicker(const Picker& p) {
  PickerView v;
  if (!p.sel) {
    v.veil = true;
    v.tip = true;
    if (p.hovered && *p.hovered < p.frames.size()) {
      const PickRect& f = p.frames[*p.hovered];
      v.frame = {true, f.x, f.y, f.w, f.h};
    }
    return v;
  }
  const PickRect& s = *p.sel;
  v.hole = {true, s.x, s.y, s.w, s.h};
  v.size = {true, s.x, std::max(2.0, s.y - 26), 0, 0};
  v.sizeText = pixels(nearest(s.w * scaleX(p))) + " \xC3\x97 " + pixels(nearest(s.h * scaleY(p)));
  if (!p.drag) {
    const double below = s.y + s.h + BAR_GAP;
    const bool fits = below + BAR_HEIGHT < p.innerHeight;
    const double left =
        std::min(std::max(4.0, s.x + s.w - p.barWidth), p.innerWidth - p.barWidth - 4);
    v.bar = {true, left, fits ? below : std::max(4.0, s.y - 48), 0, 0};
  }
  return v;
}

}  // namespace nestrel
