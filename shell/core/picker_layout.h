// Where the overlay's elements lie in page pixels, what a press lands on, and which areas a change
// of the picker's view leaves to repaint.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/picker_gestures.h"
#include "core/picker_view.h"

namespace nestrel {

// The sizes only the window's fonts can tell: the size label's box for its text, and the bar's.
struct OverlayMetrics {
  double labelWidth = 0;
  double labelHeight = 0;
  double barWidth = 0;
  double barHeight = 0;
};

// A grip is 11 px square, straddling the selection's 1 px border 6 px beyond its inside, and
// takes presses 8 px around it: small to look at, large to hit.
inline constexpr double GRIP_SIZE = 11;
inline constexpr double GRIP_OUTSIDE = 6;
inline constexpr double GRIP_REACH = 8;
// The size label's room around its text.
inline constexpr double LABEL_PADDING_X = 7;
inline constexpr double LABEL_PADDING_Y = 3;
// The bar's shadow: 6 px down, blurred over 20 px.
inline constexpr double BAR_SHADOW_OFFSET = 6;
inline constexpr double BAR_SHADOW_BLUR = 20;

inline constexpr std::array<const char*, 8> GRIP_NAMES{"nw", "n", "ne", "e", "se", "s", "sw", "w"};

// What is drawn for a picker, placed: boxes in page pixels, each present only when shown.
struct OverlayLayout {
  std::optional<PickRect> hole;     // the selection, its border inside
  std::array<PickRect, 8> grips{};  // in GRIP_NAMES order, when there is a hole
  std::optional<PickRect> frame;
  std::optional<PickRect> label;
  std::string labelText;
  std::optional<PickRect> bar;  // its border box, without the shadow
  bool veil = false;            // the dimming over everything, with the hint
  bool operator==(const OverlayLayout&) const = default;
};

OverlayLayout layOut(const PickerView& view, const OverlayMetrics& metrics);

// The grip's box for a selection.
PickRect gripBox(const PickRect& hole, std::size_t grip);

// What a press at the point lands on, the topmost first: the bar, a grip (the last drawn where
// their reach overlaps), the selection, or elsewhere.
PickPress hitTest(const OverlayLayout& layout, PickPoint at);

// The areas whose pixels differ between two layouts, in page pixels: each element that changed,
// where it was and where it is, with whatever it draws outside its box (the grips, the bar's
// shadow). The hint is the window's own and not among them. Empty when nothing changed.
std::vector<PickRect> changedAreas(const OverlayLayout& before, const OverlayLayout& after);

}  // namespace nestrel
