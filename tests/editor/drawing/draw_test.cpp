// The drawing tools through the pointer path: what each tool places from a drag, a click and a
// Shift-constrained drag, what the ghost layer previews, and what a gesture leaves in the state.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "../drawing.h"
#include "editor/drawing/gestures.h"
#include "editor/host/json.h"
#include "geometry/arrows.h"
#include "geometry/freehand.h"
#include "model/scene.h"
#include "svg/path_data.h"

namespace nestrel {
namespace {

using editortest::DrawHarness;
using editortest::shifted;

// Shared by the rectangle, ellipse and line cases; the arrow and the crop have wording of their
// own.
const char* const TOO_SMALL = "that was too small to be a shape, so nothing was drawn";

// The entry must carry a style, since the optional is dereferenced unchecked. The result refers
// into the document's own style table and is not a copy.
const Style& styleOfEntry(DrawHarness& h, const Primitive& p) {
  return h.state().doc.styles.at(*p.style);
}

TEST(EditorDraw, EachToolPlacesItsShapeFromADrag) {
  struct Case {
    const char* tool;
    Point from, to;
    bool shift;
    Primitive expected;  // role and geometry; identifiers and styles are checked apart
    const char* why;
  };
  // Each helper sets only the fields of its role and leaves the rest at their defaults, so the
  // whole-value comparison below also fails a tool that sets a stray field.
  const auto rect = [](double x, double y, double w, double hgt) {
    Primitive p;
    p.role = "rect";
    p.x = x, p.y = y, p.width = w, p.height = hgt;
    return p;
  };
  const auto ellipse = [](double cx, double cy, double rx, double ry) {
    Primitive p;
    p.role = "ellipse";
    p.cx = cx, p.cy = cy, p.rx = rx, p.ry = ry;
    return p;
  };
  const auto line = [](double x1, double y1, double x2, double y2) {
    Primitive p;
    p.role = "line";
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    return p;
  };
  // Shift takes the longer side in the drag's direction: from (100, 100) to (50, 80) the sides are
  // 50 and 20, so the square is 50 wide and reaches up and left to (50, 50). The snapped line
  // keeps its length: the root of 100² + 10² is 100.4988, which added to 10 gives 110.4988, to
  // four decimals.
  const Case cases[] = {
      {"rect", {100, 100}, {200, 150}, false, rect(100, 100, 100, 50), "the dragged box"},
      {"rect", {200, 150}, {100, 100}, false, rect(100, 100, 100, 50), "dragged up and left"},
      {"rect", {100, 100}, {200, 150}, true, rect(100, 100, 100, 100), "Shift makes a square"},
      {"rect", {100, 100}, {50, 80}, true, rect(50, 50, 50, 50), "towards the drag's side"},
      {"ellipse", {100, 100}, {200, 150}, false, ellipse(150, 125, 50, 25), "inside the box"},
      {"ellipse", {100, 100}, {200, 150}, true, ellipse(150, 150, 50, 50), "Shift: a circle"},
      {"line", {10, 10}, {110, 20}, false, line(10, 10, 110, 20), "end to end"},
      {"line", {10, 10}, {110, 20}, true, line(10, 10, 110.4988, 10), "snapped, same length"},
  };
  for (const Case& c : cases) {
    DrawHarness h;
    h.state().tool = c.tool;
    const Modifiers mods = c.shift ? shifted() : Modifiers{};
    // The middle sample lies halfway across at the starting height, (150, 100) in the first row,
    // where the box is still flat. Only the press and the release may decide the final shape.
    h.drag({c.from, {(c.from.x + c.to.x) / 2, c.from.y}, c.to}, mods);
    ASSERT_EQ(h.state().doc.scene.size(), 1u) << c.why;
    Primitive placed = h.last();
    EXPECT_EQ(placed.id, "a1") << c.why;
    EXPECT_TRUE(placed.style) << c.why;
    // The identifier and style have been checked above; they are blanked so that the equality
    // compares role and geometry alone.
    placed.id.clear();
    placed.style.reset();
    EXPECT_EQ(placed, c.expected) << c.why;
    EXPECT_EQ(h.undoSteps(), 1u) << c.why;
    EXPECT_EQ(h.state().tool, c.tool) << "the tool stays armed: " << c.why;
    EXPECT_TRUE(h.surface.keys("ghost").empty()) << "the preview goes at the release: " << c.why;
  }
}

TEST(EditorDraw, StylesFollowTheArmedControlsAtTheRelease) {
  DrawHarness h;
  h.state().tool = "rect";
  h.state().colour = "#30a46c";
  h.state().width = 5;
  h.state().filled = true;
  h.drag({{10, 10}, {50, 50}});
  const Style& outline = styleOfEntry(h, h.last());
  // Both optionals are dereferenced below, so the test has to stop here if either is empty.
  ASSERT_TRUE(outline.stroke && outline.fill);
  EXPECT_EQ(outline.stroke->cap, "butt");
  EXPECT_EQ(outline.stroke->width, 5);
  EXPECT_EQ(std::get<std::string>(outline.fill->paint), "#30a46c");

  h.state().tool = "line";
  h.drag({{10, 10}, {50, 50}});
  EXPECT_EQ(styleOfEntry(h, h.last()).stroke->cap, "round");

  // The highlighter draws 18 wide at opacity 0.35 whatever the width control says.
  h.state().tool = "highlight";
  h.drag({{10, 10}, {30, 12}, {50, 50}});
  const Style& marker = styleOfEntry(h, h.last());
  EXPECT_EQ(h.last().role, "path");
  EXPECT_EQ(marker.stroke->width, 18);
  EXPECT_EQ(marker.stroke->opacity, 0.35);
}

TEST(EditorDraw, ClicksAndTinyDragsPlaceNothingButSaySo) {
  struct Case {
    const char* tool;
    Point to;
    const char* message;
    const char* why;
  };
  // The length of the short line is the root of 0.5² + 0.5², about 0.71, hence under 1. The
  // rectangle fails on its height alone, however wide it is.
  const Case cases[] = {
      {"rect", {100, 100}, TOO_SMALL, "a click"},
      {"ellipse", {100, 100}, TOO_SMALL, "a click"},
      {"line", {100.5, 100.5}, TOO_SMALL, "a line under one unit long"},
      {"rect", {200, 100.6}, TOO_SMALL, "100 wide but 0.6 tall: both sides must reach 1"},
      {"arrow", {100, 100}, "an arrow needs somewhere to point", "a click with the arrow"},
      {"crop", {100, 100}, "that was too small to crop to, so nothing was trimmed", "a click"},
  };
  for (const Case& c : cases) {
    DrawHarness h;
    h.state().tool = c.tool;
    // Where the second point equals the first, this is a press, a move of no distance and a
    // release, which must be treated as a click.
    h.drag({{100, 100}, c.to});
    EXPECT_TRUE(h.state().doc.scene.empty()) << c.why;
    // A refused gesture must not leave an empty undo step that the user would have to press
    // through.
    EXPECT_EQ(h.undoSteps(), 0u) << c.why;
    EXPECT_EQ(h.status.messageText, c.message) << c.tool << ": " << c.why;
    EXPECT_EQ(h.status.kind, "info") << c.why;
    EXPECT_EQ(h.state().tool, c.tool) << c.why;
  }
}

TEST(EditorDraw, FreehandAlwaysPlacesAndClearsTheSelection) {
  DrawHarness h;
  // put writes to the document without touching the history, so the two undo steps counted at the
  // end belong to the two strokes alone.
  const std::string box = h.put(editortest::square(300));
  h.state().selection = box;
  h.state().tool = "pen";
  // A click gives a dot: a move and a line to the same point.
  h.drag({{40, 40}});
  EXPECT_EQ(h.last().role, "path");
  EXPECT_EQ(h.last().ops, (std::vector<std::string>{"move", "line"}));
  EXPECT_FALSE(h.state().selection);
  EXPECT_FALSE(h.state().lastGestureMoved) << "a freehand gesture never counts as moved";

  h.drag({{10, 10}, {20, 15}, {30, 10}, {40, 20}});
  // Four samples have three gaps, so one move and three cubics make the four operations.
  EXPECT_EQ(h.last().ops.front(), "move");
  EXPECT_EQ(h.last().ops.size(), 4u) << "one cubic per gap between the samples";
  EXPECT_EQ(h.undoSteps(), 2u);
}

TEST(EditorDraw, AnArrowIsOneGroupOfShaftAndHead) {
  DrawHarness h;
  h.state().tool = "arrow";
  h.drag({{100, 100}, {200, 100}, {300, 100}});
  const Primitive& arrow = h.last();
  EXPECT_EQ(arrow.id, "a1");
  ASSERT_EQ(arrow.children.size(), 2u);
  // The group takes its identifier before its members do, so the shaft and head follow as a2 and
  // a3.
  EXPECT_EQ(arrow.children[0].id, "a2");
  EXPECT_EQ(arrow.children[1].id, "a3");
  // The expected parts come from the two ends of the drag only; the sample at x = 200 must have no
  // influence.
  const auto parts = arrowParts({100, 100}, {300, 100}, 3);
  EXPECT_EQ(arrow.children[0].x2, parts->shaft.x2);
  EXPECT_EQ(arrow.children[1].points, parts->head.points);
  EXPECT_TRUE(h.state().doc.styles.at(*arrow.children[1].style).fill);
  EXPECT_EQ(h.undoSteps(), 1u);
}

TEST(EditorDraw, ThePreviewFollowsShiftAtEveryMoveAndTheReleaseReadsItAgain) {
  DrawHarness h;
  h.state().tool = "rect";
  h.press({100, 100});
  h.moveTo({200, 150}, shifted());
  // A copy, taken while the button is still down, because the release empties the layer.
  const auto ghost = h.surface.layers["ghost"];
  ASSERT_EQ(ghost.size(), 1u);
  // The drag is 100 by 50, so the constrained preview must be 100 high. Attributes are sent as a
  // flat run of names and values, which is why the search text has a comma between them.
  EXPECT_NE(ghost[0].second.find("\"height\",\"100\""), std::string::npos) << ghost[0].second;
  EXPECT_TRUE(h.state().doc.scene.empty()) << "a preview is not the document";
  // Shift let go before the release: the unconstrained rectangle.
  h.release({200, 150});
  EXPECT_EQ(h.last().height, 50);
}

TEST(EditorDraw, OnePreviewCallDrawsEveryPartWithItsOwnStyle) {
  DrawHarness h;
  h.state().tool = "arrow";
  h.press({100, 100});
  h.moveTo({100.00001, 100});
  EXPECT_TRUE(h.surface.keys("ghost").empty()) << "an arrow too short to point previews nothing";
  // The same gesture goes on: a move too short to preview must not end it, and the two parts
  // appear once the arrow has a direction.
  h.moveTo({300, 100});
  EXPECT_EQ(h.surface.keys("ghost"), (std::vector<std::string>{"preview-0", "preview-1"}));
  h.release({300, 100});

  // The crop shows the kept box as a solid black outline under a white dashed one.
  h.state().tool = "crop";
  // No release follows, since the checks concern the preview and a release would clear it.
  h.press({10, 10});
  h.moveTo({110, 60});
  const auto ghost = h.surface.layers["ghost"];
  // Entries are in paint order, so the black outline has to come first for the white dashes to
  // show over it.
  ASSERT_EQ(ghost.size(), 2u);
  EXPECT_NE(ghost[0].second.find("#000000"), std::string::npos);
  EXPECT_NE(ghost[1].second.find("#ffffff"), std::string::npos);
  EXPECT_NE(ghost[1].second.find("stroke-dasharray\",\"4 3\""), std::string::npos);
}

TEST(EditorDraw, AFreehandPreviewRedrawsTheGhostAlone) {
  DrawHarness h;
  h.put(editortest::square(10));
  h.state().tool = "pen";
  // Read after put has repainted and before the press, so that any later increase comes from the
  // gesture.
  const int art = h.surface.patches["art"];
  const int hit = h.surface.patches["hit"];
  h.press({100, 100});
  for (int i = 1; i < 50; ++i) h.moveTo({100.0 + i * 3, 100.0 + (i % 7)});
  EXPECT_EQ(h.surface.patches["art"], art);
  EXPECT_EQ(h.surface.patches["hit"], hit);
  // Fifty samples, the press and 49 moves, are still short enough to be sent as a single entry.
  EXPECT_EQ(h.surface.keys("ghost"), (std::vector<std::string>{"preview-0.0"}));
  h.release({250, 100});
}

// Every "d" in an element tree as the page receives it, in document order.
void collectPathData(const Json& tree, std::vector<std::string>& out) {
  // An element is an array with its attributes in the second place and its children in the third.
  // Both the element and its attributes must be arrays, as they are dereferenced unchecked.
  const JsonArray& parts = *tree.array();
  const JsonArray& attributes = *parts[1].array();
  // Names and values alternate, hence the step of two; the bound keeps the value at i + 1 inside
  // the array.
  for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
    if (*attributes[i].text() == "d") out.push_back(*attributes[i + 1].text());
  }
  // Anything but an array in the third place means there are no child elements, and the recursion
  // ends there.
  if (const JsonArray* children = parts[2].array()) {
    for (const Json& child : *children) collectPathData(child, out);
  }
}

TEST(EditorDraw, ALongStrokesPreviewIsThePathItWillPlaceSentInStretches) {
  for (const char* tool : {"pen", "highlight"}) {
    const bool translucent = std::string(tool) == "highlight";
    DrawHarness h;
    h.state().tool = tool;
    std::vector<Point> trail;
    for (int i = 0; i < 400; ++i) {
      trail.push_back({100 + i * 1.7, 200 + 40 * std::sin(i / 15.0)});
    }
    h.press(trail[0]);
    int sent = 0;
    for (std::size_t i = 1; i < trail.size(); ++i) {
      const int before = h.surface.childrenSent;
      h.moveTo(trail[i]);
      // Overwritten at each move, so after the loop it holds the count for the last one, when the
      // stroke is longest and resending it whole would cost the most.
      sent = h.surface.childrenSent - before;
    }
    EXPECT_EQ(sent, 1) << tool << ": a move sends the growing end alone";
    const auto ghost = h.surface.layers["ghost"];
    std::vector<std::string> stretches;
    for (const auto& [key, json] : ghost) collectPathData(parseJson(json), stretches);
    ASSERT_GT(stretches.size(), 3u) << tool << ": a long stroke comes in stretches";
    // Joined, the stretches are the path toPath makes of the samples.
    std::string joined = stretches[0];
    for (std::size_t i = 1; i < stretches.size(); ++i) {
      const std::string& s = stretches[i];
      // Each later stretch opens with its own move to the point where the one before ended.
      // Cutting at the second space drops that move and keeps the space as the separator.
      joined += s.substr(s.find(' ', s.find(' ') + 1));
    }
    // Built from all the samples in one go, so it knows nothing of stretches and can serve as the
    // reference for both the joined preview and the placed path.
    const Primitive full = *toPath(sample(trail));
    EXPECT_EQ(joined, pathData(full.ops, full.coords)) << tool;
    // The highlighter's translucency is one group's, so the stretches do not darken where they
    // meet.
    EXPECT_EQ(ghost.size() == 1, translucent) << tool;
    // Two booleans are compared, so the highlighter must carry the group opacity and the pen must
    // not.
    EXPECT_EQ(ghost[0].second.find("\"opacity\",\"0.35\"") != std::string::npos, translucent);
    // The release repeats the last sample. Had it counted as a further point, the placed
    // coordinates would no longer equal those of the reference path.
    h.release(trail.back());
    EXPECT_EQ(h.last().coords, full.coords) << tool;
    EXPECT_TRUE(h.surface.keys("ghost").empty()) << tool;
  }
}

TEST(EditorDraw, AGestureCountsAsMovedBeyondThreeScreenPixels) {
  struct Case {
    double scale;
    std::initializer_list<Point> path;
    bool moved;
    const char* why;
  };
  // The distance is that from press to release in document units, multiplied by the zoom, and not
  // the length travelled: the third row goes out 100 units but ends 1 pixel from its start.
  const Case cases[] = {
      {1, {{100, 100}, {102, 102}}, false, "2.8 pixels"},
      {1, {{100, 100}, {104, 100}}, true, "4 pixels"},
      {1, {{100, 100}, {200, 100}, {101, 100}}, false, "travelled away and came back"},
      {4, {{100, 100}, {101, 100}}, true, "one unit at zoom 4 is 4 pixels"},
      {0.5, {{100, 100}, {105, 100}}, false, "five units at zoom 0.5 are 2.5 pixels"},
  };
  for (const Case& c : cases) {
    DrawHarness h(c.scale);
    // The text tool places nothing during the drag itself, so the flag can be examined without a
    // new shape in the scene.
    h.state().tool = "text";
    // Seeded with the opposite of the expected value, so the gesture has to write the flag in both
    // directions and a stale value cannot pass.
    h.state().lastGestureMoved = !c.moved;
    h.drag(c.path);
    EXPECT_EQ(h.state().lastGestureMoved, c.moved) << c.why;
    EXPECT_TRUE(h.state().doc.scene.empty()) << "text waits for its caret: " << c.why;
  }
}

}  // namespace
}  // namespace nestrel
