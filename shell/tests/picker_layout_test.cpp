// The overlay's boxes: where the grips sit, what a press lands on, and that a gesture repaints
// the elements it changed and never the whole picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/picker_gestures.h"
#include "core/picker_layout.h"

namespace nestrel {
namespace {

// The bar's 121 by 42 come back unchanged in the box the first hit test expects, so a new size
// here means new expected boxes and new points around the bar.
const OverlayMetrics METRICS{70, 21, 121, 42};

// Goes through the same two steps as the overlay, paintPicker and then layOut, but sets the
// selection directly instead of playing a gesture. Page and capture are both 1000 by 800, so one
// page pixel is one capture pixel.
OverlayLayout selecting(PickRect sel, bool dragging = false) {
  Picker p = startPicker(1000, 800, {}, 1000, 800);
  p.sel = sel;
  // A drag under way makes paintPicker leave the bar out, so two layouts of the same selection can
  // differ by the bar alone.
  if (dragging) p.drag = PickDrag{"move", {0, 0}, sel, std::nullopt, false};
  return layOut(paintPicker(p), METRICS);
}

TEST(PickerLayout, GripsStraddleTheBorder) {
  // An 11 px box centres on the border pixel just inside the hole's edge. The left one starts at
  // 100 - 5 = 95, the right one at 160 - 6 = 154, and the middle one at 130 - 5.5 = 124.5.
  const PickRect hole{100, 200, 60, 40};
  const PickRect expected[] = {{95, 195, 11, 11},    {124.5, 195, 11, 11}, {154, 195, 11, 11},
                               {154, 214.5, 11, 11}, {154, 234, 11, 11},   {124.5, 234, 11, 11},
                               {95, 234, 11, 11},    {95, 214.5, 11, 11}};
  // The index runs clockwise from the top left corner. GRIP_NAMES must keep that order, or a grip
  // would pull a different edge from the one it sits on.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(gripBox(hole, i), expected[i]) << GRIP_NAMES[i];
}

TEST(PickerLayout, APressLandsOnTheTopmostElement) {
  const OverlayLayout big = selecting({100, 100, 300, 200});
  // The bar lies below the selection's right end: 400 - 128 = 272, 308.
  ASSERT_EQ(big.bar, (PickRect{272, 308, 121, 42}));
  // At 8 px across, all eight reaches cover the middle, so the answer depends on the order of the
  // search alone.
  const OverlayLayout tiny = selecting({500, 500, 8, 8});
  const OverlayLayout none = selecting({});
  // The layout is held by reference, so the three layouts above must outlive the table.
  struct Case {
    const char* why;
    const OverlayLayout& layout;
    PickPoint at;
    PickTarget target;
    std::string grip;
  };
  // Boxes are half open: the bar spans 272 to 393, so 392.9 hits it and 393 misses. The se grip's
  // box starts at 394, 294 and its reach 8 px earlier at 386, 286, which is how it comes to
  // overlap the bar. The n grip's box starts at 244.5, so its reach begins at 236.5 and takes 237.
  const Case cases[] = {
      {"the bar", big, {300, 330}, PickTarget::Bar, ""},
      {"the bar's last pixel", big, {392.9, 349.9}, PickTarget::Bar, ""},
      {"just past the bar", big, {393, 330}, PickTarget::Elsewhere, ""},
      {"where the bar covers the se grip's reach, the bar", big, {390, 310}, PickTarget::Bar, ""},
      {"beside the bar, the se grip's reach", big, {395, 306}, PickTarget::Grip, "se"},
      {"a corner grip's middle", big, {100, 100}, PickTarget::Grip, "nw"},
      {"8 px beyond a grip still takes it", big, {87, 87}, PickTarget::Grip, "nw"},
      {"9 px beyond does not", big, {86.5, 100}, PickTarget::Elsewhere, ""},
      {"an edge grip reaches along its edge", big, {250 - 13, 100}, PickTarget::Grip, "n"},
      {"the e grip", big, {400, 200}, PickTarget::Grip, "e"},
      {"inside, away from the grips", big, {200, 200}, PickTarget::Hole, ""},
      {"outside", big, {600, 600}, PickTarget::Elsewhere, ""},
      {"a tiny selection: every reach overlaps, the last drawn (w) wins",
       tiny,
       {504, 504},
       PickTarget::Grip,
       "w"},
      {"nothing selected: the picture", none, {200, 200}, PickTarget::Elsewhere, ""},
  };
  for (const Case& c : cases) {
    const PickPress press = hitTest(c.layout, c.at);
    EXPECT_EQ(press.target, c.target) << c.why;
    EXPECT_EQ(press.grip, c.grip) << c.why;
  }
}

// Whether the areas cover the point.
bool covers(const std::vector<PickRect>& areas, double x, double y) {
  // Right and bottom edges are left out, so two areas that touch never both claim a point. An
  // empty list covers nothing.
  return std::any_of(areas.begin(), areas.end(), [&](const PickRect& r) {
    return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h;
  });
}

// Overlaps count twice, so the sum is never less than the area really repainted, and an upper
// limit on it is a strict test.
double extent(const std::vector<PickRect>& areas) {
  double sum = 0;
  for (const PickRect& r : areas) sum += r.w * r.h;
  return sum;
}

TEST(PickerLayout, AChangeRepaintsWhatItMovedOnly) {
  const PickRect a{100, 100, 300, 200};
  const PickRect b{110, 100, 290, 200};  // the w grip pulled 10 px
  EXPECT_TRUE(changedAreas(selecting(a), selecting(a)).empty());

  // Both layouts are in a drag, so no bar takes part and the differences come from the selection,
  // its grips and its label.
  const auto pulled = changedAreas(selecting(a, true), selecting(b, true));
  EXPECT_TRUE(covers(pulled, 96, 96)) << "the old nw grip";
  EXPECT_TRUE(covers(pulled, 105, 150)) << "what the grip uncovered, now dimmed";
  EXPECT_TRUE(covers(pulled, 404, 304)) << "the se grip, which stays but lies in both";
  EXPECT_TRUE(covers(pulled, 105, 80)) << "the label, which moved with the edge";
  EXPECT_FALSE(covers(pulled, 250, 200)) << "inside both, the picture shows as it did";
  EXPECT_FALSE(covers(pulled, 600, 600));
  // The limit is 36,000 of the selection's 60,000 square pixels, which a repaint of the whole
  // selection would exceed.
  EXPECT_LT(extent(pulled), 0.6 * 300 * 200) << "strips and the label, not the selection";

  // Moved: the same picture stays undimmed where both lie.
  const auto moved = changedAreas(selecting(a, true), selecting({130, 120, 300, 200}, true));
  EXPECT_TRUE(covers(moved, 110, 110) && covers(moved, 420, 310));
  EXPECT_FALSE(covers(moved, 250, 200));

  // The selection is the same on both sides and just the drag has ended, so what differs is the
  // bar at 272, 308. The points below lie 20 px under it and up to 19 px left of it, where only
  // its shadow reaches.
  const auto released = changedAreas(selecting(a, true), selecting(a));
  EXPECT_TRUE(covers(released, 300, 320)) << "the bar appears";
  EXPECT_TRUE(covers(released, 260, 370)) << "with its shadow below it";
  EXPECT_TRUE(covers(released, 253, 330)) << "and beside it";
  EXPECT_FALSE(covers(released, 200, 200)) << "the selection itself did not change";

  // Hovering: the frame of the window under the pointer, where it was and where it is.
  Picker p = startPicker(1000, 800, {{10, 10, 100, 100}, {500, 500, 50, 50}}, 1000, 800);
  const OverlayLayout nothing = layOut(paintPicker(p), METRICS);
  move(p, {20, 20});
  const OverlayLayout first = layOut(paintPicker(p), METRICS);
  move(p, {520, 520});
  const OverlayLayout second = layOut(paintPicker(p), METRICS);
  // An exact comparison: hovering has no grips, label or bar, so the frame's own box is all there
  // is. On a change of window the old frame comes first.
  EXPECT_EQ(changedAreas(nothing, first), (std::vector<PickRect>{{10, 10, 100, 100}}));
  EXPECT_EQ(changedAreas(first, second),
            (std::vector<PickRect>{{10, 10, 100, 100}, {500, 500, 50, 50}}));

  // The first drag out of the veil: the dimming stays where it was, so only the new selection,
  // its label and the frame it replaces are drawn again.
  Picker drawing = p;
  press(drawing, PickPress{{520, 520}, PickTarget::Elsewhere, ""});
  // 80 px across is well past the slack of a click, so the selection becomes 520, 520, 80, 40. The
  // point 510, 510 lies in the old frame but outside the new selection and its grips.
  move(drawing, {600, 560});
  const auto drawn = changedAreas(second, layOut(paintPicker(drawing), METRICS));
  EXPECT_TRUE(covers(drawn, 510, 510)) << "the frame goes";
  EXPECT_TRUE(covers(drawn, 560, 540)) << "the selection comes";
  EXPECT_FALSE(covers(drawn, 100, 700));
}

}  // namespace
}  // namespace nestrel
