// Selecting with a press, the overlay's box and handles, and the three live gestures: each
// changes the document while the pointer moves and becomes one undo step at the release.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "../drawing.h"
#include "editor/chrome/commands.h"
#include "editor/drawing/handles.h"
#include "editor/drawing/overlay.h"
#include "geometry/arrows.h"
#include "geometry/transforms.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::DrawHarness;
using editortest::shifted;
using editortest::Under;

constexpr double DEG = std::numbers::pi / 180;

Primitive box(double x, double y, double w, double hgt) {
  Primitive p;
  p.role = "rect";
  p.x = x, p.y = y, p.width = w, p.height = hgt;
  return p;
}

// The overlay's elements that carry a handle name, by name, and its dashed box.
struct OverlayView {
  std::map<std::string, Element> handles;
  std::optional<Element> dashed;
  std::string frameTransform;
};

OverlayView overlayView(const State& state, bool coarse = false) {
  OverlayView view;
  const std::optional<Element> root = overlayOf(state, coarse);
  if (!root) return view;
  const Element& frame = root->children.at(0);
  view.frameTransform = frame.get("transform");
  for (const Element& e : frame.children) {
    if (e.has("data-handle")) view.handles[std::string(e.get("data-handle"))] = e;
    if (e.has("stroke-dasharray")) view.dashed = e;
  }
  return view;
}

double number(const Element& e, const char* attribute) {
  return std::stod(std::string(e.get(attribute)));
}

TEST(EditorSelect, APressSelectsTheTopLevelEntryAndAPressOnNothingClearsIt) {
  DrawHarness h;
  h.state().tool = "arrow";
  h.drag({{100, 100}, {300, 100}});
  h.state().tool = "select";
  // The page reports the shaft under the pointer; the whole arrow is selected and moves.
  h.drag({{200, 100}, {210, 120}}, {}, Under{"a2", ""});
  EXPECT_EQ(h.state().selection, "a1");
  EXPECT_EQ(h.last().children[0].x1, 110);
  EXPECT_EQ(h.last().children[0].y1, 120);
  EXPECT_FALSE(h.surface.keys("overlay").empty());

  h.drag({{600, 500}});
  EXPECT_FALSE(h.state().selection);
  EXPECT_TRUE(h.surface.keys("overlay").empty());
  EXPECT_EQ(h.undoSteps(), 2u) << "the arrow and its move; the empty press records nothing";
}

TEST(EditorSelect, AMoveIsLiveAndOneUndoStepEvenWithoutMovement) {
  DrawHarness h;
  const std::string id = h.put(box(100, 100, 100, 50));
  h.press({150, 120}, Under{id, ""});
  h.moveTo({160, 120});
  EXPECT_EQ(find(h.state().doc, id)->x, 110) << "the document changes while the pointer moves";
  EXPECT_EQ(h.undoSteps(), 0u) << "but no step is recorded yet";
  h.moveTo({170, 140});
  h.release({170, 140});
  EXPECT_EQ(find(h.state().doc, id)->x, 120);
  EXPECT_EQ(find(h.state().doc, id)->y, 120);
  ASSERT_EQ(h.undoSteps(), 1u);
  EXPECT_EQ(find(h.state().history.past().back(), id)->x, 100) << "undo leads to before";

  // A click with the select tool still records one step, and so empties the redo stack.
  run(*h.editor, "undo");
  ASSERT_TRUE(h.state().history.canRedo());
  h.drag({{150, 120}}, {}, Under{id, ""});
  EXPECT_EQ(h.undoSteps(), 1u);
  EXPECT_FALSE(h.state().history.canRedo());
  EXPECT_EQ(find(h.state().doc, id)->x, 100);
}

TEST(EditorSelect, TheOverlayIsDrawnInTheEntrysFrameWithHandlesOutsideItsCorners) {
  DrawHarness h;
  const std::string id = h.put(box(100, 100, 100, 50));
  h.state().selection = id;
  OverlayView v = overlayView(h.state());
  ASSERT_TRUE(v.dashed);
  EXPECT_EQ(v.dashed->get("stroke-dasharray"), "4 3");
  EXPECT_EQ(v.dashed->get("stroke"), "#0091ff");
  EXPECT_EQ(v.frameTransform, "");
  ASSERT_EQ(v.handles.size(), 5u);
  EXPECT_EQ(number(v.handles["nw"], "x"), 91);
  EXPECT_EQ(number(v.handles["nw"], "y"), 91);
  EXPECT_EQ(number(v.handles["se"], "x"), 200);
  EXPECT_EQ(number(v.handles["se"], "y"), 150);
  EXPECT_EQ(v.handles["se"].get("fill"), "#171b20");
  EXPECT_EQ(v.handles["se"].get("cursor"), "nwse-resize");
  EXPECT_EQ(v.handles["rotate"].get("cursor"), "grab");
  EXPECT_EQ(v.handles["rotate"].get("class"), "handle rotate");
  EXPECT_EQ(number(v.handles["rotate"], "cx"), 150);
  EXPECT_EQ(number(v.handles["rotate"], "cy"), 100 - 9 - 18);
  EXPECT_NEAR(number(v.handles["rotate"], "r"), 5.4, 1e-9);

  // At zoom 4 the handles are still 9 screen pixels and the rotate handle stands 27 above.
  h.state().view.scale = 4;
  v = overlayView(h.state());
  EXPECT_EQ(number(v.handles["se"], "width"), 2.25);
  EXPECT_EQ(number(v.handles["rotate"], "cy"), 100 - 27.0 / 4);
  EXPECT_EQ(v.dashed->get("stroke-width"), "0.25");
  // A finger gets 22 pixel handles.
  h.state().view.scale = 1;
  v = overlayView(h.state(), true);
  EXPECT_EQ(number(v.handles["se"], "width"), 22);
  EXPECT_NEAR(number(v.handles["rotate"], "r"), 13.2, 1e-9);

  // A turned entry's box lies on it: the frame carries its matrix.
  replace(h.state().doc, id, rotate(box(100, 100, 100, 50), {150, 125}, 30 * DEG));
  h.state().doc.scene.back().id = id;
  EXPECT_NE(overlayView(h.state()).frameTransform.find("matrix(0.866 0.5"), std::string::npos);
}

TEST(EditorSelect, WhichEntriesGetWhichHandles) {
  DrawHarness h;
  h.state().doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 960, 600);
  h.state().selection = "a1";
  OverlayView v = overlayView(h.state());
  EXPECT_EQ(v.handles.size(), 4u) << "the backdrop scales but never turns";
  EXPECT_FALSE(v.handles.count("rotate"));

  Primitive skewed = box(10, 10, 50, 50);
  skewed.transform = Matrix{1, 0, 0.5, 1, 0, 0};
  h.state().selection = h.put(skewed);
  v = overlayView(h.state());
  EXPECT_TRUE(v.dashed);
  EXPECT_EQ(v.handles.size(), 1u) << "a skew has no one rotation-and-scale to offer handles for";
  EXPECT_TRUE(v.handles.count("rotate"));

  Primitive empty;
  empty.role = "group";
  h.state().selection = h.put(empty, Style{});
  EXPECT_FALSE(overlayOf(h.state(), false)) << "an empty group has no box";
  h.state().selection = "a404";
  EXPECT_FALSE(overlayOf(h.state(), false)) << "a stale selection shows nothing";
}

TEST(EditorScale, ACornerScalesAboutTheOppositeCorner) {
  struct Case {
    const char* handle;
    Point press;  // on the handle, beside its corner
    Point delta;
    Primitive expected;
    const char* why;
  };
  const Case cases[] = {
      {"se", {204, 154}, {100, 50}, box(100, 100, 200, 100), "doubled about the top-left"},
      {"nw", {96, 96}, {-100, -50}, box(0, 50, 200, 100), "doubled about the bottom-right"},
      {"se", {204, 154}, {50, 25}, box(100, 100, 150, 75), "half as much again"},
      {"ne", {204, 96}, {50, 0}, box(100, 100, 150, 50), "one axis only"},
      {"se", {204, 154}, {-300, -200}, box(100, 100, 1, 0.5), "past the anchor: 1 %, no mirror"},
  };
  for (const Case& c : cases) {
    DrawHarness h;
    const std::string id = h.put(box(100, 100, 100, 50));
    h.state().selection = id;
    h.press(c.press, Under{"", c.handle});
    ASSERT_TRUE(h.state().drag) << c.why;
    EXPECT_EQ(h.state().drag->kind, "scale") << c.why;
    h.moveTo({c.press.x + c.delta.x / 2, c.press.y + c.delta.y / 2});
    h.moveTo({c.press.x + c.delta.x, c.press.y + c.delta.y});
    h.release({c.press.x + c.delta.x, c.press.y + c.delta.y});
    Primitive placed = *find(h.state().doc, id);
    placed.id.clear();
    placed.style.reset();
    EXPECT_EQ(placed, c.expected) << c.why;
    EXPECT_EQ(h.undoSteps(), 1u) << c.why;
  }
}

TEST(EditorScale, APressOnAHandleWithoutMovingRecordsOneStepAndChangesNothing) {
  DrawHarness h;
  const std::string id = h.put(box(100, 100, 100, 50));
  h.state().selection = id;
  // Another tool is armed: a handle still scales rather than drawing.
  h.state().tool = "pen";
  h.drag({{204, 154}}, {}, Under{"", "se"});
  EXPECT_EQ(h.state().doc.scene.size(), 1u);
  EXPECT_EQ(*find(h.state().doc, id), *find(h.state().history.past().back(), id));
  EXPECT_EQ(h.undoSteps(), 1u);
}

TEST(EditorScale, ATurnedRectangleGrowsAlongItsOwnAxes) {
  for (const char* handle : {"nw", "ne", "sw", "se"}) {
    DrawHarness h;
    const Primitive turned = rotate(box(100, 100, 100, 50), {150, 125}, 30 * DEG);
    const std::string id = h.put(turned);
    h.state().selection = id;
    const auto before = *corners(*find(h.state().doc, id));
    const Drag grip = *beginScale(*find(h.state().doc, id), handle, {0, 0});
    // Drag the grabbed corner outwards along the box's own diagonal.
    const Point out{grip.edge.x + (grip.edge.x - grip.anchor.x) * 0.5,
                    grip.edge.y + (grip.edge.y - grip.anchor.y) * 0.5};
    h.drag({grip.edge, out}, {}, Under{"", handle});
    const Primitive& after = *find(h.state().doc, id);
    EXPECT_EQ(after.transform, turned.transform) << handle << ": the rotation stays";
    EXPECT_NEAR(*after.width, 150, 1e-3) << handle;
    EXPECT_NEAR(*after.height, 75, 1e-3) << handle;
    // The opposite corner stays where it was on the page.
    const auto now = *corners(after);
    const int opposite = std::string(handle) == "nw"   ? 2
                         : std::string(handle) == "ne" ? 3
                         : std::string(handle) == "se" ? 0
                                                       : 1;
    EXPECT_NEAR(now[opposite].x, before[opposite].x, 2e-3) << handle;
    EXPECT_NEAR(now[opposite].y, before[opposite].y, 2e-3) << handle;
  }
}

TEST(EditorScale, AVerticalLineKeepsItsXAndAnArrowRebuildsItsHead) {
  DrawHarness h;
  Primitive upright;
  upright.role = "line";
  upright.x1 = 50, upright.y1 = 10, upright.x2 = 50, upright.y2 = 110;
  const std::string line = h.put(upright);
  h.state().selection = line;
  h.drag({{54, 114}, {154, 164}}, {}, Under{"", "se"});
  EXPECT_EQ(find(h.state().doc, line)->x1, 50);
  EXPECT_EQ(find(h.state().doc, line)->x2, 50);
  EXPECT_EQ(find(h.state().doc, line)->y2, 160);

  // Stretching a horizontal arrow's box vertically must not blow its head up.
  h.state().tool = "arrow";
  h.drag({{100, 300}, {300, 300}});
  const Primitive arrow = h.last();
  const auto headBase = [](const Primitive& a) {
    const auto& pts = a.children[1].points;
    return std::hypot(pts[1].x - pts[2].x, pts[1].y - pts[2].y);
  };
  h.state().selection = arrow.id;
  const Box b = *localBounds(arrow);
  const Point se{b.x + b.width + 4, b.y + b.height + 4};
  h.drag({se, {se.x, se.y + 80}}, {}, Under{"", "se"});
  const Primitive& scaled = *find(h.state().doc, arrow.id);
  ASSERT_TRUE(asArrow(scaled));
  EXPECT_NEAR(headBase(scaled), headBase(arrow), 1e-3) << "the head belongs to the ink";
  EXPECT_EQ(scaled.children[0].y1, scaled.children[0].y2) << "still horizontal";
}

TEST(EditorRotate, TheTurnFollowsTheBearingFromTheBoxsMiddle) {
  DrawHarness h;
  const std::string id = h.put(box(100, 100, 100, 50));
  h.state().selection = id;
  // The rotate handle stands above the middle of the top edge; taking hold turns nothing.
  h.press({150, 73}, Under{"", "rotate"});
  ASSERT_EQ(h.state().drag->kind, "rotate");
  EXPECT_EQ(h.state().drag->centre, (Point{150, 125}));
  h.moveTo({150, 74});
  EXPECT_FALSE(find(h.state().doc, id)->transform);
  // A quarter turn clockwise on screen: the pointer to the right of the centre.
  h.moveTo({250, 125});
  h.release({250, 125});
  EXPECT_NEAR(angleOf(*find(h.state().doc, id)), 90 * DEG, 1e-4);
  EXPECT_EQ(h.undoSteps(), 1u);
}

TEST(EditorRotate, ShiftSnapsTheTotalAngle) {
  // A rectangle already standing at 10 degrees lands on 0, 15, 30 ..., never on 10 + 15.
  for (double pointerDegrees : {3.0, 14.0, 21.0, 40.0, -50.0}) {
    DrawHarness h;
    const std::string id = h.put(rotate(box(100, 100, 100, 50), {150, 125}, 10 * DEG));
    h.state().selection = id;
    const Primitive& entry = *find(h.state().doc, id);
    const Drag grip = *beginRotate(entry, {150, 125 - 60});
    const double bearing = grip.from + pointerDegrees * DEG;
    const Point to{150 + 60 * std::cos(bearing), 125 + 60 * std::sin(bearing)};
    h.press({150, 125 - 60}, Under{"", "rotate"});
    h.moveTo(to, shifted());
    h.release(to, shifted());
    const double total = angleOf(*find(h.state().doc, id)) / DEG;
    EXPECT_NEAR(std::remainder(total, 15), 0, 0.02) << pointerDegrees << " gave " << total;
    EXPECT_NEAR(total, std::round((10 + pointerDegrees) / 15) * 15, 0.02) << pointerDegrees;
  }
  // A line keeps its angle in its coordinates: the snap applies to this gesture's turn.
  Primitive flat;
  flat.role = "line";
  flat.x1 = 0, flat.y1 = 0, flat.x2 = 100, flat.y2 = 0;
  const Drag grip = *beginRotate(flat, {50, -40});
  EXPECT_EQ(grip.was, 0);
  const double b = grip.from + 20 * DEG;
  EXPECT_NEAR(turnOf(grip, {50 + 40 * std::cos(b), 40 * std::sin(b)}, true), 15 * DEG, 1e-9);
}

TEST(EditorSelect, ASecondFingerCancelsALiveGestureWithoutAnUndoStep) {
  struct Case {
    const char* handle;
    Point grip;
  };
  for (const Case& c : {Case{"", {150, 120}}, Case{"se", {204, 154}}, Case{"rotate", {150, 73}}}) {
    DrawHarness h;
    const std::string id = h.put(box(100, 100, 100, 50));
    const Primitive placed = *find(h.state().doc, id);
    h.state().selection = id;
    const auto touch = [&](PointerPhase phase, Point at, int finger, Under under = {}) {
      pointer(*h.editor, h.event(phase, at, {}, under, finger, "touch"));
    };
    touch(PointerPhase::Down, c.grip, 1, Under{id, c.handle});
    touch(PointerPhase::Move, {c.grip.x + 40, c.grip.y + 30}, 1);
    EXPECT_NE(*find(h.state().doc, id), placed) << c.handle << ": a live change";
    touch(PointerPhase::Down, {500, 500}, 2);
    EXPECT_EQ(*find(h.state().doc, id), placed) << c.handle << ": the entry goes back";
    EXPECT_EQ(h.undoSteps(), 0u) << c.handle;
    EXPECT_TRUE(h.state().pinch) << c.handle;
    // Lifting both fingers places nothing and records nothing.
    touch(PointerPhase::Up, {500, 500}, 2);
    touch(PointerPhase::Up, c.grip, 1);
    EXPECT_EQ(*find(h.state().doc, id), placed) << c.handle;
    EXPECT_EQ(h.undoSteps(), 0u) << c.handle;
  }
}

TEST(EditorSelect, ASecondFingerDuringAPenStrokeLeavesNothingDrawn) {
  DrawHarness h;
  h.state().tool = "pen";
  pointer(*h.editor, h.event(PointerPhase::Down, {10, 10}, {}, {}, 1, "touch"));
  pointer(*h.editor, h.event(PointerPhase::Move, {50, 50}, {}, {}, 1, "touch"));
  EXPECT_FALSE(h.surface.keys("ghost").empty());
  pointer(*h.editor, h.event(PointerPhase::Down, {300, 300}, {}, {}, 2, "touch"));
  EXPECT_TRUE(h.surface.keys("ghost").empty());
  pointer(*h.editor, h.event(PointerPhase::Up, {300, 300}, {}, {}, 2, "touch"));
  pointer(*h.editor, h.event(PointerPhase::Move, {80, 80}, {}, {}, 1, "touch"));
  pointer(*h.editor, h.event(PointerPhase::Up, {80, 80}, {}, {}, 1, "touch"));
  EXPECT_TRUE(h.state().doc.scene.empty());
  EXPECT_EQ(h.undoSteps(), 0u);
}

}  // namespace
}  // namespace nestrel

namespace nestrel {
namespace {

// Undo pressed while the button is still down: the gesture is placed as its release would place
// it, then undone, so the history holds exactly the one step the gesture made; the real release
// afterwards ends nothing, and redo brings the gesture's result back.
TEST(EditorUndoMidDrag, TheGestureEndsAsAReleaseWouldThenTheUndoApplies) {
  struct Case {
    const char* what;
    const char* tool;
    const char* handle;  // a handle of the selected box; empty for a press on its body or a tool
    Point grip;
  };
  for (const Case& c :
       {Case{"move", "select", "", {150, 120}}, Case{"grip", "select", "se", {204, 154}},
        Case{"turn", "select", "rotate", {150, 73}}, Case{"rectangle", "rect", "", {400, 300}},
        Case{"pen", "pen", "", {400, 300}}}) {
    DrawHarness h;
    const std::string id = h.put(box(100, 100, 100, 50));
    const GraphicDocument before = h.state().doc;
    if (std::string(c.tool) == "select") h.state().selection = id;
    h.state().tool = c.tool;
    h.press(c.grip, Under{std::string(c.tool) == "select" ? id : "", c.handle});
    h.moveTo({c.grip.x + 40, c.grip.y + 30});
    h.moveTo({c.grip.x + 60, c.grip.y + 50});
    run(*h.editor, "undo");
    EXPECT_FALSE(h.state().drag) << c.what;
    EXPECT_EQ(h.state().doc, before) << c.what << ": undo leads back to before the gesture";
    EXPECT_EQ(h.undoSteps(), 0u) << c.what;
    ASSERT_TRUE(h.state().history.canRedo()) << c.what;
    EXPECT_TRUE(h.surface.keys("ghost").empty()) << c.what << ": no preview is left behind";

    // The button comes up later, somewhere else: nothing more happens.
    h.moveTo({c.grip.x + 90, c.grip.y + 90});
    h.release({c.grip.x + 90, c.grip.y + 90});
    EXPECT_EQ(h.state().doc, before) << c.what;
    EXPECT_TRUE(h.state().history.canRedo()) << c.what << ": the release recorded nothing";
    EXPECT_TRUE(h.state().pointers.empty()) << c.what;

    run(*h.editor, "redo");
    EXPECT_NE(h.state().doc, before) << c.what << ": redo brings the gesture's result back";
    EXPECT_EQ(h.undoSteps(), 1u) << c.what;
    run(*h.editor, "undo");
    EXPECT_EQ(h.state().doc, before) << c.what;
  }
}

// Redo pressed mid-drag ends the gesture first too; the gesture, a new step, empties the redo
// stack, so the redo finds nothing to bring back and the gesture's result stays.
TEST(EditorUndoMidDrag, RedoMidDragKeepsTheGestureAndForgetsWhatWasUndone) {
  DrawHarness h;
  h.state().tool = "rect";
  h.drag({{10, 10}, {60, 60}});
  run(*h.editor, "undo");
  ASSERT_TRUE(h.state().history.canRedo());
  h.state().tool = "ellipse";
  h.press({200, 200});
  h.moveTo({300, 260});
  run(*h.editor, "redo");
  ASSERT_EQ(h.state().doc.scene.size(), 1u);
  EXPECT_EQ(h.last().role, "ellipse");
  EXPECT_EQ(h.undoSteps(), 1u);
  EXPECT_FALSE(h.state().history.canRedo());
  h.release({320, 280});
  EXPECT_EQ(h.state().doc.scene.size(), 1u) << "the late release places nothing";
}

}  // namespace
}  // namespace nestrel
