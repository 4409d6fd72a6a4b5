#include <gtest/gtest.h>

#include <cmath>

#include "../support.h"
#include "editor/drawing/gestures.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "editor/state/startup.h"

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
  EXPECT_DOUBLE_EQ(h.state().view.x, 10 - 15);
  EXPECT_DOUBLE_EQ(h.state().view.y, 20 + 25);
  EXPECT_DOUBLE_EQ(h.state().view.scale, 2);
  // A pan moves the view box and carries the scene along, and nothing else: no layer is sent
  // again.
  EXPECT_EQ(h.surface.calls - before, 2);
  EXPECT_EQ(h.surface.box->x, -5);
}

// Where a document point drawn into the scene appears in the window once the scene's transform
// has carried it. The scene reaches a margin past each edge of the canvas.
Point carried(const Harness& h, Point p) {
  const Box& drawn = *h.surface.sceneBox;
  const double m = h.surface.sceneMargin;
  const double scale = (h.editor->canvas.width + 2 * m) / drawn.width;
  const Point local{(p.x - drawn.x) * scale, (p.y - drawn.y) * scale};
  const Point moved = h.surface.sceneShift ? applyMatrix(*h.surface.sceneShift, local) : local;
  return {moved.x + h.editor->canvas.left - m, moved.y + h.editor->canvas.top - m};
}

// The scene drawn for the view as it is, with its margin.
Box sceneAtRest(const Harness& h) {
  const View& v = h.editor->state.view;
  const double m = SCENE_MARGIN / v.scale;
  const CanvasBox& c = h.editor->canvas;
  return {v.x - m, v.y - m, c.width / v.scale + 2 * m, c.height / v.scale + 2 * m};
}

TEST(EditorWheel, WhileTheWheelGoesOnTheSceneIsCarriedAndItIsDrawnAfreshAtRest) {
  Harness h;
  h.state().view = View{-40, 30, 1.5};
  paint(*h.editor);
  const Box first = *h.surface.sceneBox;
  EXPECT_EQ(first, sceneAtRest(h));
  EXPECT_EQ(h.surface.sceneMargin, SCENE_MARGIN);
  EXPECT_FALSE(h.surface.sceneShift);
  const Point marks[] = {{0, 0}, {250, -80}, {900, 640}};
  struct Step {
    WheelEvent event;
    const char* what;
  };
  const Step steps[] = {
      {notch(300, 200, -100, true), "zoom in"}, {notch(700, 500, 60, false, -25), "pan"},
      {notch(500, 400, 40, true), "zoom out"},  {notch(400, 300, -30, false, 90), "pan"},
      {notch(400, 300, 10, true, 10), "zoom"},
  };
  for (const Step& step : steps) {
    wheel(*h.editor, step.event);
    SCOPED_TRACE(step.what);
    // The canvas (hit layer, handles, preview) follows exactly; the scene keeps its drawing and
    // its transform puts every point of it where the view shows that point.
    const View& v = h.state().view;
    EXPECT_EQ(*h.surface.box, (Box{v.x, v.y, 1000 / v.scale, 700 / v.scale}));
    EXPECT_EQ(*h.surface.sceneBox, first) << "the scene is not drawn again";
    ASSERT_TRUE(h.surface.sceneShift);
    for (const Point& p : marks) {
      const Point want = toScreen(*h.editor, p);
      EXPECT_NEAR(carried(h, p).x, want.x, 1e-9);
      EXPECT_NEAR(carried(h, p).y, want.y, 1e-9);
    }
    h.timers.advance(ZOOM_SETTLE_MS - 1);
  }
  h.timers.advance(1);
  EXPECT_EQ(*h.surface.sceneBox, sceneAtRest(h)) << "at rest the scene is drawn for the view";
  EXPECT_FALSE(h.surface.sceneShift);

  // A pan within the margin is carried; one past it would uncover the canvas's edge, so the
  // scene is drawn afresh for the view and the glide goes on from there.
  wheel(*h.editor, notch(400, 300, SCENE_MARGIN - 10, false));
  ASSERT_TRUE(h.surface.sceneShift);
  wheel(*h.editor, notch(400, 300, 20, false));
  EXPECT_EQ(*h.surface.sceneBox, sceneAtRest(h));
  EXPECT_FALSE(h.surface.sceneShift);
  wheel(*h.editor, notch(400, 300, -30, false));
  EXPECT_TRUE(h.surface.sceneShift) << "still gliding";
  // So is a zoom out that would leave the drawing smaller than the canvas.
  wheel(*h.editor, notch(400, 300, 200, true));
  EXPECT_EQ(*h.surface.sceneBox, sceneAtRest(h));

  // A canvas of another size mid-glide cannot carry the old drawing: it is drawn afresh.
  wheel(*h.editor, notch(400, 300, 50, false));
  ASSERT_TRUE(h.surface.sceneShift);
  resize(*h.editor, CanvasBox{0, 48, 800, 700});
  EXPECT_EQ(*h.surface.sceneBox, sceneAtRest(h));
  EXPECT_FALSE(h.surface.sceneShift);
}

TEST(EditorWheel, NonFiniteDeltasAreIgnored) {
  Harness h;
  const View before = h.state().view;
  wheel(*h.editor, notch(400, 300, std::nan(""), true));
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
  const Pinch pinch = *h.state().pinch;
  pointer(e, pointerAt(PointerPhase::Down, 3, 500, 500));
  EXPECT_EQ(*h.state().pinch, pinch);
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
