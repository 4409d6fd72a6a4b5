// The overlay's boxes from the picker's view. A grip is placed from the inside of the selection's
// border, as the look was first made: the border is 1 px, so a corner grip starts 5 px outside
// the selection and ends 6 px inside it.
#include "core/picker_layout.h"

#include <algorithm>

namespace nestrel {

namespace {

bool holds(const PickRect& r, PickPoint p) {
  return r.x <= p.x && p.x < r.x + r.w && r.y <= p.y && p.y < r.y + r.h;
}

PickRect grown(const PickRect& r, double left, double top, double right, double bottom) {
  return {r.x - left, r.y - top, r.w + left + right, r.h + top + bottom};
}

// Where the hole draws, grips included.
PickRect holeExtent(const PickRect& hole) {
  const double out = GRIP_OUTSIDE - 1;
  return grown(hole, out, out, out, out);
}

// The parts of a that b does not cover: above, below, and beside it within its rows.
void minus(std::vector<PickRect>& out, const PickRect& a, const PickRect& b) {
  const double top = std::max(a.y, std::min(b.y, a.y + a.h));
  const double bottom = std::min(a.y + a.h, std::max(b.y + b.h, a.y));
  const double left = std::max(a.x, std::min(b.x, a.x + a.w));
  const double right = std::min(a.x + a.w, std::max(b.x + b.w, a.x));
  const auto add = [&out](PickRect r) {
    if (r.w > 0 && r.h > 0) out.push_back(r);
  };
  add({a.x, a.y, a.w, top - a.y});
  add({a.x, bottom, a.w, a.y + a.h - bottom});
  add({a.x, top, left - a.x, bottom - top});
  add({right, top, a.x + a.w - right, bottom - top});
}

// A selection's border and grips: the band along each edge of its extent, as deep as a grip
// reaches inside.
void edges(std::vector<PickRect>& out, const PickRect& hole) {
  const PickRect e = holeExtent(hole);
  const double depth = std::min({GRIP_SIZE + 1, e.w, e.h});
  out.push_back({e.x, e.y, e.w, depth});
  out.push_back({e.x, e.y + e.h - depth, e.w, depth});
  out.push_back({e.x, e.y, depth, e.h});
  out.push_back({e.x + e.w - depth, e.y, depth, e.h});
}

// A selection that moved or changed size: the picture inside both stays as it was, undimmed;
// what changed is where one holds and the other does not, and both outlines.
void holeChanged(std::vector<PickRect>& out, const PickRect& before, const PickRect& after) {
  minus(out, before, after);
  minus(out, after, before);
  edges(out, before);
  edges(out, after);
}

PickRect barExtent(const PickRect& bar) {
  const double blur = BAR_SHADOW_BLUR;
  return grown(bar, blur, blur - BAR_SHADOW_OFFSET, blur, blur + BAR_SHADOW_OFFSET);
}

template <typename Extent>
void compare(std::vector<PickRect>& out, const std::optional<PickRect>& before,
             const std::optional<PickRect>& after, Extent extent) {
  if (before == after) return;
  if (before) out.push_back(extent(*before));
  if (after) out.push_back(extent(*after));
}

PickRect itself(const PickRect& r) {
  return r;
}

}  // namespace

PickRect gripBox(const PickRect& hole, std::size_t grip) {
  const double inside = GRIP_OUTSIDE - 1;  // from the selection's edge to the grip's
  const double left = hole.x - inside;
  const double middleX = hole.x + hole.w / 2 - GRIP_SIZE / 2;
  const double right = hole.x + hole.w + inside - GRIP_SIZE;
  const double top = hole.y - inside;
  const double middleY = hole.y + hole.h / 2 - GRIP_SIZE / 2;
  const double bottom = hole.y + hole.h + inside - GRIP_SIZE;
  static constexpr std::array<std::array<int, 2>, 8> PLACES{
      {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}};
  const double xs[] = {left, middleX, right};
  const double ys[] = {top, middleY, bottom};
  const auto& place = PLACES[grip % PLACES.size()];
  return {xs[place[0]], ys[place[1]], GRIP_SIZE, GRIP_SIZE};
}

OverlayLayout layOut(const PickerView& view, const OverlayMetrics& metrics) {
  OverlayLayout out;
  out.veil = view.veil;
  if (view.frame.shown)
    out.frame = PickRect{view.frame.x, view.frame.y, view.frame.w, view.frame.h};
  if (view.hole.shown) {
    out.hole = PickRect{view.hole.x, view.hole.y, view.hole.w, view.hole.h};
    for (std::size_t i = 0; i < GRIP_NAMES.size(); ++i) out.grips[i] = gripBox(*out.hole, i);
  }
  if (view.size.shown) {
    out.label = PickRect{view.size.x, view.size.y, metrics.labelWidth, metrics.labelHeight};
    out.labelText = view.sizeText;
  }
  if (view.bar.shown) {
    out.bar = PickRect{view.bar.x, view.bar.y, metrics.barWidth, metrics.barHeight};
  }
  return out;
}

PickPress hitTest(const OverlayLayout& layout, PickPoint at) {
  if (layout.bar && holds(*layout.bar, at)) return {at, PickTarget::Bar, ""};
  if (layout.hole) {
    for (std::size_t i = GRIP_NAMES.size(); i-- > 0;) {
      const double reach = GRIP_REACH;
      if (holds(grown(layout.grips[i], reach, reach, reach, reach), at)) {
        return {at, PickTarget::Grip, GRIP_NAMES[i]};
      }
    }
    if (holds(*layout.hole, at)) return {at, PickTarget::Hole, ""};
  }
  return {at, PickTarget::Elsewhere, ""};
}

std::vector<PickRect> changedAreas(const OverlayLayout& before, const OverlayLayout& after) {
  std::vector<PickRect> out;
  if (before.hole && after.hole) {
    if (before.hole != after.hole) holeChanged(out, *before.hole, *after.hole);
  } else {
    compare(out, before.hole, after.hole, holeExtent);
  }
  compare(out, before.frame, after.frame, itself);
  if (before.labelText != after.labelText && before.label && after.label &&
      before.label == after.label) {
    out.push_back(*after.label);
  } else {
    compare(out, before.label, after.label, itself);
  }
  compare(out, before.bar, after.bar, barExtent);
  return out;
}

}  // namespace nestrel
