#include <gtest/gtest.h>

#include <cmath>

#include "editor/gestures.h"
#include "editor/view.h"
#include "support.h"

namespace nestrel {
namespace {

using editortest::Harness;
using editortest::pointerAt;

WheelEvent notch(double x, double y, double deltaY, bool ctrl, double deltaX = 0) {
  WheelEvent e;
  e.x = x;
  e.y = y;
  e.deltaX = deltaX;
  e.deltaY = deltaY;
  e.modifiers.ctrl = ctrl;
  return e;
}

TEST(EditorWheel, ZoomKeepsThePointUnderThePointerUpToTheBounds) {
  for (double delta : {-100.0, 100.0}) {
    Harness h;
    const double x = 620, y = 300;
    const Point under = toDoc(*h.editor, x, y);
    double expected = h.state().view.scale;
    for (int i = 0; i < 40; ++i) {
      wheel(*h.editor, notch(x, y, delta, true));
      // The clamp belongs inside each step. One notch of 100 changes the scale by e^0.25, about
      // 1.284, and eighteen cover the whole range from 0.1 to 8, so the later notches run at the
      // bound, where the anchor point must still hold.
      expected = std::clamp(expected * std::exp(-delta / 400), 0.1, 8.0);
      EXPECT_NEAR(h.state().view.scale, expected, 1e-9);
      const Point now = toDoc(*h.editor, x, y);
      EXPECT_NEAR(now.x, under.x, 1e-9);
      EXPECT_NEAR(now.y, under.y, 1e-9);
    }
    // Forty notches pass either bound, and the zoom stops there.
    EXPECT_DOUBLE_EQ(h.state().view.scale, delta < 0 ? 8 : 0.1);
  }
}

TEST(EditorWheel, OneNotchZoomsByTheQuarterPower) {
  Harness h;
  h.state().view.scale = 1;
  wheel(*h.editor, notch(100, 100, 100, true));
  EXPECT_NEAR(h.state().view.scale, 0.7788, 1e-4);
  h.state().view.scale = 1;
  WheelEvent command = notch(100, 100, -100, false);
  command.modifiers.meta = true;  // Command zooms as Control does
  wheel(*h.editor, command);
  EXPECT_NEAR(h.state().view.scale, 1.2840, 1e-4);
}

TEST(EditorWheel, WithoutControlItPansByTheDeltasOverTheScale) {
  Harness h;
  h.state().view = View{10, 20, 2};
  const int before = h.surface.calls;
  wheel(*h.editor, notch(400, 300, 50, false, -30));
  // Screen deltas become document units by dividing by the scale of 2: -30 gives -15 and 50 gives
  // 25.
  EXPECT_DOUBLE_EQ(h.state().view.x, 10 - 15);
  EXPECT_DOUBLE_EQ(h.state().view.y, 20 + 25);
  EXPECT_DOUBLE_EQ(h.state().view.scale, 2);
  // A pan moves the view box and nothing else: no layer is sent again.
  EXPECT_EQ(h.surface.calls - before, 1);
  EXPECT_EQ(h.surface.box->x, -5);
}

TEST(EditorWheel, NonFiniteDeltasAreIgnored) {
  Harness h;
  const View before = h.state().view;
  wheel(*h.editor, notch(400, 300, std::nan(""), true));
  // One bad delta voids the whole event: the finite 10 beside the infinity must not pan either.
  wheel(*h.editor, notch(400, 300, 10, false, INFINITY));
  EXPECT_EQ(h.state().view, before);
}

TEST(EditorPinch, TwoFingersZoomAboutWhereTheyBeganAndPan) {
  Harness h;
  h.state().view = View{0, 0, 1};
  Editor& e = *h.editor;
  pointer(e, pointerAt(PointerPhase::Down, 1, 400, 348));
  pointer(e, pointerAt(PointerPhase::Down, 2, 600, 348));
  ASSERT_TRUE(h.state().pinch);
  EXPECT_DOUBLE_EQ(h.state().pinch->distance, 200);
  EXPECT_EQ(h.state().pinch->centre, (Point{500, 348}));
  // Spread to twice the distance about the same centre: twice the scale, the centre's point kept.
  pointer(e, pointerAt(PointerPhase::Move, 1, 300, 348));
  // Between these two moves the fingers are 300 apart about 450. The end result has to follow from
  // where the pinch began: 400 / 200 = 2 about centre 500.
  pointer(e, pointerAt(PointerPhase::Move, 2, 700, 348));
  EXPECT_DOUBLE_EQ(h.state().view.scale, 2);
  EXPECT_NEAR(toDoc(e, 500, 348).x, 500, 1e-9);
  EXPECT_NEAR(toDoc(e, 500, 348).y, 300, 1e-9);
  // Both fingers move 40 px right: the document follows them.
  pointer(e, pointerAt(PointerPhase::Move, 1, 340, 348));
  pointer(e, pointerAt(PointerPhase::Move, 2, 740, 348));
  EXPECT_NEAR(toDoc(e, 540, 348).x, 500, 1e-9);
  // Lifting one finger ends the pinch; the one left down starts nothing.
  pointer(e, pointerAt(PointerPhase::Up, 2, 740, 348));
  EXPECT_FALSE(h.state().pinch);
  EXPECT_FALSE(h.state().drag);
  const View after = h.state().view;
  pointer(e, pointerAt(PointerPhase::Move, 1, 100, 100));
  EXPECT_EQ(h.state().view, after);
  pointer(e, pointerAt(PointerPhase::Up, 1, 100, 100));
  EXPECT_TRUE(h.state().pointers.empty());
}

TEST(EditorPinch, ASecondFingerCancelsALiveEditWithoutAnUndoStep) {
  Harness h;
  Editor& e = *h.editor;
  Primitive box;
  box.role = "rect";
  box.id = "a1";
  box.x = 10;
  box.y = 10;
  box.width = 50;
  box.height = 50;
  h.state().doc.scene.push_back(box);
  pointer(e, pointerAt(PointerPhase::Down, 1, 100, 100));
  // A live move in progress, as the select tool leaves it while the pointer moves.
  Primitive moved = box;
  moved.x = 90;
  h.state().doc.scene[0] = moved;
  Drag live;
  live.kind = "move";
  live.start = Point{0, 0};
  live.at = Point{80, 0};
  // The copy in before is what the cancel puts back into the scene; moved is the half-done state
  // it must replace.
  live.before = box;
  h.state().drag = live;
  pointer(e, pointerAt(PointerPhase::Down, 2, 300, 100));
  EXPECT_FALSE(h.state().drag);
  EXPECT_EQ(h.state().doc.scene[0], box);
  EXPECT_FALSE(h.state().history.canUndo());
  EXPECT_TRUE(h.state().pinch);
}

TEST(EditorPinch, AThirdPointerIsIgnoredAndALeaveOfAStrangerChangesNothing) {
  Harness h;
  Editor& e = *h.editor;
  pointer(e, pointerAt(PointerPhase::Down, 1, 100, 100));
  pointer(e, pointerAt(PointerPhase::Down, 2, 300, 100));
  // Copied by value, since the state's own pinch is what a third pointer might change.
  const Pinch pinch = *h.state().pinch;
  pointer(e, pointerAt(PointerPhase::Down, 3, 500, 500));
  EXPECT_EQ(*h.state().pinch, pinch);
  // The third pointer is still tracked, so its own end can be matched later, but it takes no part
  // in the pinch.
  EXPECT_EQ(h.state().pointers.size(), 3u);
  pointer(e, pointerAt(PointerPhase::Leave, 9, 0, 0));
  EXPECT_EQ(h.state().pointers.size(), 3u);
  pointer(e, pointerAt(PointerPhase::Cancel, 3, 500, 500));
  pointer(e, pointerAt(PointerPhase::Leave, 2, 300, 100));
  EXPECT_EQ(h.state().pointers.size(), 1u);
  EXPECT_FALSE(h.state().pinch);
}

}  // namespace
}  // namespace nestrel
