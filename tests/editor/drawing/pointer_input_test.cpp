// Pointer events that cannot belong to a gesture: strangers, releases without a press, repeated
// presses, positions that are not numbers, and double-clicks that are really drags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../drawing.h"
#include "editor/drawing/gestures.h"

namespace nestrel {
namespace {

using editortest::DrawHarness;
using editortest::Under;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(EditorPointerInput, EventsThatBelongToNoGestureChangeNothing) {
  DrawHarness h;
  h.state().tool = "rect";
  const GraphicDocument doc = h.state().doc;
  const std::string message = h.status.messageText;
  const auto send = [&](PointerPhase phase, double x, double y, int id) {
    PointerEvent e = h.event(phase, {0, 0}, {}, {}, id);
    e.x = x;
    e.y = y;
    pointer(*h.editor, e);
  };
  send(PointerPhase::Up, 100, 100, 1);      // a release without a press
  send(PointerPhase::Cancel, 100, 100, 4);  // a cancel of a pointer never pressed
  send(PointerPhase::Move, 300, 300, 5);    // a hover
  send(PointerPhase::Down, NaN, 100, 1);    // a press at no position
  send(PointerPhase::Down, 100, INF, 2);
  send(PointerPhase::Up, NaN, 100, 1);
  EXPECT_TRUE(h.state().pointers.empty());
  EXPECT_FALSE(h.state().drag);
  EXPECT_EQ(h.state().doc, doc);
  EXPECT_EQ(h.undoSteps(), 0u);
  EXPECT_EQ(h.status.messageText, message) << "not even a complaint about a shape";
  EXPECT_TRUE(h.surface.keys("ghost").empty());
}

TEST(EditorPointerInput, AGestureIgnoresStrangersRepeatsAndNonNumbers) {
  DrawHarness h;
  h.state().tool = "rect";
  h.press({100, 100});
  const Drag started = *h.state().drag;
  // The same pointer pressing again while its gesture runs.
  h.press({500, 500});
  EXPECT_EQ(*h.state().drag, started);
  EXPECT_EQ(h.state().pointers.size(), 1u);

  h.moveTo({200, 150});
  PointerEvent stranger = h.event(PointerPhase::Move, {400, 400}, {}, {}, 9);
  pointer(*h.editor, stranger);
  PointerEvent lost = h.event(PointerPhase::Move, {0, 0});
  lost.x = NaN;
  pointer(*h.editor, lost);
  EXPECT_EQ(h.state().drag->at, (Point{200, 150}));
  stranger.phase = PointerPhase::Up;
  pointer(*h.editor, stranger);
  EXPECT_TRUE(h.state().drag) << "a stranger's release ends nothing";

  // A release at no position still ends the gesture, where the pointer was last seen.
  PointerEvent up = h.event(PointerPhase::Up, {0, 0});
  up.y = -INF;
  pointer(*h.editor, up);
  EXPECT_FALSE(h.state().drag);
  ASSERT_EQ(h.state().doc.scene.size(), 1u);
  EXPECT_EQ(h.last().width, 100);
  EXPECT_EQ(h.last().height, 50);
}

TEST(EditorPointerInput, OnlyThePrimaryMouseButtonDraws) {
  DrawHarness h;
  h.state().tool = "pen";
  PointerEvent right = h.event(PointerPhase::Down, {10, 10});
  right.buttons = 2;
  pointer(*h.editor, right);
  EXPECT_FALSE(h.state().drag);
  EXPECT_TRUE(h.state().pointers.empty());
  right.phase = PointerPhase::Up;
  pointer(*h.editor, right);
  EXPECT_TRUE(h.state().doc.scene.empty());
}

TEST(EditorPointerInput, ADoubleClickAfterAMovedGestureOrOffALabelDoesNothing) {
  DrawHarness h;
  Primitive word;
  word.role = "text";
  word.x = 100, word.y = 100, word.size = 18, word.content = "word";
  const std::string label = h.put(word, Style{FillSet{std::string("#000000")}, std::nullopt});
  const std::string other = h.put(editortest::square(300));
  // The second press of the double-click dragged the label: it simply moved.
  h.drag({{110, 95}, {140, 95}}, {}, Under{label, ""});
  ASSERT_TRUE(h.state().lastGestureMoved);
  const std::string message = h.status.messageText;
  const GraphicDocument doc = h.state().doc;
  doubleClick(*h.editor, h.event(PointerPhase::Up, {140, 95}, {}, Under{label, ""}));
  // A double-click on something that is not a label.
  h.state().lastGestureMoved = false;
  doubleClick(*h.editor, h.event(PointerPhase::Up, {310, 20}, {}, Under{other, ""}));
  doubleClick(*h.editor, h.event(PointerPhase::Up, {800, 500}));
  EXPECT_EQ(h.status.messageText, message);
  EXPECT_EQ(h.state().doc, doc);
}

}  // namespace
}  // namespace nestrel
