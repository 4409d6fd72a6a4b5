// Keys for exact work: arrows move and size the selection by whole capture pixels at any display
// scale, stop at the picture's edges, and the last region is set from capture pixels.
#include <gtest/gtest.h>

#include <optional>

#include "core/picker_commands.h"
#include "core/picker_keys.h"

namespace nestrel {
namespace {

// A desktop of 1500 by 900 capture pixels shown at a scale: 1 or 1.5 capture pixels per page
// pixel, the selection given in capture pixels.
Picker shown(double scale, std::optional<PickRect> pixels, bool picked = false) {
  // The page's size is the capture's divided by the scale, so at 1.5 the window is 1000 by 600
  // page pixels.
  Picker p = startPicker(1500, 900, {}, 1500 / scale, 900 / scale);
  // The picker keeps its selection in page pixels, so the capture pixels are divided by the scale.
  // At 1.5 an x of 100 becomes 66.67, which is why whole capture pixels have to be restored by
  // rounding.
  if (pixels)
    p.sel = PickRect{pixels->x / scale, pixels->y / scale, pixels->w / scale, pixels->h / scale};
  p.picked = picked;
  return p;
}

KeyMove key(Arrow arrow, bool tenfold = false, bool edge = false) {
  return {arrow, tenfold, edge};
}

// Gives the region that confirming would send, in capture pixels. The kind is checked as well, so
// a picker with nothing to send fails the test instead of passing on its numbers.
PickRect sent(const Picker& p) {
  const PickerCommand c = takeIt(p);
  EXPECT_EQ(c.kind, PickerCommand::Kind::Chosen);
  return {c.x, c.y, c.width, c.height};
}

TEST(PickerKeys, MoveAndSizeByCapturePixels) {
  struct Case {
    const char* why;
    double scale;
    PickRect start;  // capture pixels
    std::vector<KeyMove> keys;
    PickRect after;  // what confirming sends
  };
  const PickRect r{100, 60, 400, 300};
  // The picture is 1500 wide, so a selection 400 wide can start at 1100 at most: 1095 + 10 is held
  // there. When the edge grows instead, 1495 + 10 is held at 1500 and the width becomes 405.
  // Shrinking 6 by 10 stops at the least size of 4 page pixels, which at 150 % is 6 capture
  // pixels. The start between pixels is first rounded to 100, 61, 400, 300, and only then moved
  // left to 99.
  const Case cases[] = {
      {"an arrow moves by one pixel", 1, r, {key(Arrow::Right)}, {101, 60, 400, 300}},
      {"Shift moves by ten",
       1,
       r,
       {key(Arrow::Up, true), key(Arrow::Left, true)},
       {90, 50, 400, 300}},
      {"Alt moves the right and the bottom edge",
       1,
       r,
       {key(Arrow::Right, false, true), key(Arrow::Down, false, true),
        key(Arrow::Down, false, true)},
       {100, 60, 401, 302}},
      {"Alt with Left and Up shrinks",
       1,
       r,
       {key(Arrow::Left, true, true), key(Arrow::Up, false, true)},
       {100, 60, 390, 299}},
      {"at 150 % each arrow is still one capture pixel",
       1.5,
       r,
       {key(Arrow::Right), key(Arrow::Right), key(Arrow::Right), key(Arrow::Down, false, true)},
       {103, 60, 400, 301}},
      {"at 150 % a selection between pixels lands on whole ones, then moves",
       1.5,
       {100.4, 60.6, 400.2, 299.7},
       {key(Arrow::Left)},
       {99, 61, 400, 300}},
      {"moved against the left edge it stops with its size",
       1,
       {5, 60, 400, 300},
       {key(Arrow::Left, true)},
       {0, 60, 400, 300}},
      {"pushed past the right edge it stops there with its size",
       1,
       {1095, 60, 400, 300},
       {key(Arrow::Right, true)},
       {1100, 60, 400, 300}},
      {"an edge grown past the picture stops at it",
       1,
       {1095, 60, 400, 300},
       {key(Arrow::Right, true, true)},
       {1095, 60, 405, 300}},
      {"shrunk, it stops at the smallest selection there is",
       1,
       {100, 60, 6, 300},
       {key(Arrow::Left, true, true)},
       {100, 60, 4, 300}},
      {"at 150 % the smallest selection is six capture pixels",
       1.5,
       {100, 60, 9, 300},
       {key(Arrow::Left, true, true)},
       {100, 60, 6, 300}},
  };
  for (const Case& c : cases) {
    Picker p = shown(c.scale, c.start);
    // The keys build on one another, so rounding errors of the earlier ones would show in the
    // result.
    for (const KeyMove& k : c.keys) keyMove(p, k);
    EXPECT_EQ(sent(p), c.after) << c.why;
    // The size read from the selection and the one sent on confirming must agree, or a person
    // would be shown other numbers than they get.
    EXPECT_EQ(selectionPixels(p), c.after) << c.why;
  }
}

TEST(PickerKeys, WhatArrowsLeaveAlone) {
  // Without a selection the arrows are the pointer's, not the picker's.
  Picker none = shown(1, std::nullopt);
  EXPECT_FALSE(keyMove(none, key(Arrow::Right)));
  EXPECT_FALSE(none.sel);
  // During a gesture the pointer has the selection.
  Picker held = shown(1, PickRect{100, 60, 400, 300});
  // An unfinished drag is put in by hand, and its presence alone has to make keyMove refuse the
  // key.
  held.drag = PickDrag{"move", {200, 200}, held.sel, std::nullopt, false};
  const auto before = held.sel;
  EXPECT_FALSE(keyMove(held, key(Arrow::Right)));
  EXPECT_EQ(held.sel, before);
  // Already at the edge: nothing changes, nothing to repaint.
  Picker edge = shown(1, PickRect{0, 60, 400, 300});
  EXPECT_FALSE(keyMove(edge, key(Arrow::Left)));
}

TEST(PickerKeys, APickedWindowKeepsItsCornersOnlyWhileItsSizeIsItsOwn) {
  Picker moved = shown(1, PickRect{100, 60, 400, 300}, true);
  // Moving leaves the size alone, so the selection still has the window's shape and is sent with
  // rounded corners.
  keyMove(moved, key(Arrow::Down));
  EXPECT_TRUE(moved.picked);
  EXPECT_TRUE(takeIt(moved).rounded);
  Picker grown = shown(1, PickRect{100, 60, 400, 300}, true);
  // One pixel more in height and the region is no longer the window's own outline, so both the
  // picked mark and the rounded corners go.
  keyMove(grown, key(Arrow::Down, false, true));
  EXPECT_FALSE(grown.picked);
  EXPECT_FALSE(takeIt(grown).rounded);
}

TEST(PickerKeys, SelectingPixelsKeepsToThePicture) {
  struct Case {
    const char* why;
    double scale;
    PickRect pixels;
    std::optional<PickRect> sent;
  };
  // The cut case keeps 1500 - 1400 = 100 by 900 - 800 = 100. From x 1498 only 2 pixels are left,
  // under the least size of 4, so nothing is selected. At 150 % the numbers do not divide evenly,
  // 11 / 1.5 = 7.33, and still have to come back whole.
  const Case cases[] = {
      {"a region on the picture is sent as it is",
       1,
       {10, 20, 300, 200},
       PickRect{10, 20, 300, 200}},
      {"at 150 % too", 1.5, {11, 21, 301, 199}, PickRect{11, 21, 301, 199}},
      {"one reaching past the picture is cut at its edge",
       1,
       {1400, 800, 300, 200},
       PickRect{1400, 800, 100, 100}},
      {"one wholly off the picture selects nothing", 1, {1600, 100, 50, 50}, std::nullopt},
      {"what is left too small to be a selection selects nothing",
       1,
       {1498, 100, 50, 50},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // The picker starts out as if a window had been picked, so the check below shows that
    // selecting pixels clears that mark.
    Picker p = shown(c.scale, std::nullopt, true);
    // The answer tells whether a selection was made, so a caller can learn that the region no
    // longer fits the picture.
    EXPECT_EQ(selectPixels(p, c.pixels), c.sent.has_value()) << c.why;
    if (c.sent) {
      EXPECT_EQ(sent(p), *c.sent) << c.why;
      EXPECT_FALSE(p.picked) << c.why;
    } else {
      EXPECT_FALSE(p.sel) << c.why;
    }
  }
}

}  // namespace
}  // namespace nestrel
