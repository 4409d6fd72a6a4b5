// Step markers: which groups are markers, the numbers the step tool places through deleting,
// undoing, reopening and restarting, and a marker moved, scaled, recoloured and resized.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../drawing.h"
#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/chrome/controls.h"
#include "editor/drawing/markers.h"
#include "editor/drawing/steps.h"
#include "files/reader.h"
#include "files/writer.h"
#include "svg/paint.h"

namespace nestrel {
namespace {

using editortest::DrawHarness;

Primitive ellipse() {
  Primitive p;
  p.role = "ellipse";
  p.cx = 50, p.cy = 50, p.rx = 15, p.ry = 15;
  return p;
}

Primitive text(std::string content) {
  Primitive p;
  p.role = "text";
  p.x = 50, p.y = 56, p.content = std::move(content), p.font = {"sans"}, p.size = 18;
  return p;
}

Style filledWith(std::string paint) {
  return Style{FillSet{std::move(paint), std::nullopt, std::nullopt}, std::nullopt};
}

TEST(EditorMarkers, AMarkerIsAFilledEllipseAndThenOnePlainPositiveInteger) {
  struct Case {
    const char* why;
    std::vector<Placement> children;
    std::optional<std::string> number;
  };
  const Style red = filledWith("#e5484d");
  const Style outline{std::nullopt, StrokeSet{std::string("#e5484d"), 3}};
  const Case cases[] = {
      {"the shape the tool makes", {{ellipse(), red}, {text("3"), red}}, "3"},
      {"any number of figures",
       {{ellipse(), red}, {text("12345678901234567890"), red}},
       "12345678901234567890"},
      {"an outline is no marker", {{ellipse(), outline}, {text("3"), red}}, std::nullopt},
      {"nor a fill of none", {{ellipse(), filledWith("none")}, {text("3"), red}}, std::nullopt},
      {"zero is no step", {{ellipse(), red}, {text("0"), red}}, std::nullopt},
      {"nor a leading zero", {{ellipse(), red}, {text("07"), red}}, std::nullopt},
      {"nor a sign", {{ellipse(), red}, {text("-1"), red}}, std::nullopt},
      {"nor spaces", {{ellipse(), red}, {text(" 1"), red}}, std::nullopt},
      {"nor a word", {{ellipse(), red}, {text("1a"), red}}, std::nullopt},
      {"the number first", {{text("3"), red}, {ellipse(), red}}, std::nullopt},
      {"a third member", {{ellipse(), red}, {text("3"), red}, {text("4"), red}}, std::nullopt},
      {"a circle alone", {{ellipse(), red}}, std::nullopt},
  };
  for (const Case& c : cases) {
    GraphicDocument doc = newDocument();
    const Primitive group = placeGroup(doc, c.children);
    EXPECT_EQ(markerNumber(group, doc), c.number) << c.why;
  }
  // An ellipse painted inline counts as filled too; a lone text run is a label, not a marker.
  GraphicDocument doc = newDocument();
  Primitive group = placeGroup(doc, {{ellipse(), std::nullopt}, {text("5"), red}});
  group.children[0].fill = FillSet{std::string("#000000"), std::nullopt, std::nullopt};
  EXPECT_EQ(markerNumber(group, doc), "5");
  EXPECT_EQ(markerNumber(place(doc, text("5"), red), doc), std::nullopt);
}

// Clicks with the step tool at (x, 100), each a marker.
void click(DrawHarness& h, double x) {
  h.press({x, 100});
  h.release({x, 100});
}

std::vector<std::string> numbers(const GraphicDocument& doc) {
  std::vector<std::string> out;
  for (const Primitive& entry : doc.scene) {
    if (std::optional<std::string> n = markerNumber(entry, doc)) out.push_back(*n);
  }
  return out;
}

TEST(EditorMarkers, EachClickPlacesOneAboveTheHighestMarker) {
  DrawHarness h;
  State& s = h.state();
  arm(*h.editor, "step");
  for (double x : {100, 200, 300}) click(h, x);
  EXPECT_EQ(numbers(s.doc), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(h.undoSteps(), 3u);

  // The marker: a circle of the armed colour sized by the width, the number centred on it.
  const Primitive& first = s.doc.scene.front();
  const Primitive& circle = first.children[0];
  const Primitive& number = first.children[1];
  EXPECT_EQ(circle.cx, 100);
  EXPECT_EQ(circle.cy, 100);
  EXPECT_EQ(circle.rx, markerRadius(3));
  EXPECT_EQ(circle.ry, markerRadius(3));
  EXPECT_EQ(number.x, 100);
  EXPECT_EQ(number.anchor, "middle");
  EXPECT_GT(*number.y, 100) << "the baseline sits below the centre";
  EXPECT_LT(*number.y, 100 + *number.size / 2);
  EXPECT_EQ(styleOf(circle, s.doc).fill->paint, Paint(s.colour));
  EXPECT_EQ(styleOf(number, s.doc).fill->paint, Paint(numberColour(s.colour)));

  // Deleting the second still continues from the highest; undo takes the new one back.
  s.selection = s.doc.scene[1].id;
  run(*h.editor, "delete");
  click(h, 400);
  EXPECT_EQ(numbers(s.doc), (std::vector<std::string>{"1", "3", "4"}));
  run(*h.editor, "undo");
  EXPECT_EQ(numbers(s.doc), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(nextStepNumber(*h.editor), "4");

  // Reopened from its saved text, the document goes on from the same place.
  s.doc = read(write(s.doc));
  click(h, 500);
  EXPECT_EQ(numbers(s.doc).back(), "4");
}

TEST(EditorMarkers, NumberingStartsAgainWhereTheFieldSaysAndCollisionsAreSaid) {
  DrawHarness h;
  State& s = h.state();
  arm(*h.editor, "step");
  for (double x : {100, 200, 300}) click(h, x);
  EXPECT_TRUE(numberChrome(*h.editor, "next-step", 1));
  EXPECT_EQ(nextStepNumber(*h.editor), "1");
  click(h, 100);
  EXPECT_EQ(numbers(s.doc).back(), "1");
  EXPECT_EQ(h.status.messageText, "step 1 is now in the picture more than once");
  EXPECT_EQ(h.status.kind, "warn");
  click(h, 200);
  EXPECT_EQ(numbers(s.doc).back(), "2") << "the restarted run goes on from itself";

  // Undo back past the restart, then on again: the new markers still count as the new run.
  for (int i = 0; i < 3; ++i) run(*h.editor, "undo");
  click(h, 150);
  click(h, 250);
  EXPECT_EQ(numbers(s.doc), (std::vector<std::string>{"1", "2", "1", "2"}));

  // What the field takes, and what it refuses: the field is told the next number again.
  for (const double refused : {0.0, 2.5, -3.0, std::nan(""), 1e12}) {
    h.chrome.sliders.erase("next-step");
    EXPECT_TRUE(numberChrome(*h.editor, "next-step", refused));
    EXPECT_EQ(nextStepNumber(*h.editor), "3") << refused;
    EXPECT_EQ(h.chrome.sliders.at("next-step"), 3) << refused;
  }
  EXPECT_TRUE(numberChrome(*h.editor, "next-step", 40));
  EXPECT_EQ(h.chrome.sliders.at("next-step"), 40);
  click(h, 300);
  EXPECT_EQ(numbers(s.doc).back(), "40");
  EXPECT_EQ(h.chrome.sliders.at("next-step"), 41);
  EXPECT_FALSE(numberChrome(*h.editor, "no-such-field", 2));
}

TEST(EditorMarkers, TheFieldIsShownOnlyWithTheStepTool) {
  DrawHarness h;
  const auto keys = [&] {
    std::vector<std::string> out;
    for (const auto& [key, json] : h.chrome.regions["bar"]) out.push_back(key);
    return out;
  };
  const std::vector<std::string> hidden = keys();
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), "next-step-group"), 0);
  arm(*h.editor, "step");
  const std::vector<std::string> shown = keys();
  ASSERT_EQ(std::count(shown.begin(), shown.end(), "next-step-group"), 1);
  EXPECT_EQ(*(std::find(shown.begin(), shown.end(), "g-toggles") + 1), "next-step-group");
  EXPECT_EQ(h.chrome.sliders.at("next-step"), 1);
}

TEST(EditorMarkers, AMarkerIsMovedScaledRecolouredAndResizedAsOne) {
  DrawHarness h;
  State& s = h.state();
  arm(*h.editor, "step");
  click(h, 100);
  const std::string id = s.doc.scene.back().id;
  arm(*h.editor, "select");
  s.selection = id;

  // Scaled twice over by a handle's arithmetic: the number grows with the circle.
  const Primitive before = *find(s.doc, id);
  const Primitive doubled = scale(before, {100, 100}, 2, 2);
  EXPECT_EQ(markerNumber(doubled, s.doc), "1");
  EXPECT_EQ(doubled.children[0].rx, 2 * *before.children[0].rx);
  EXPECT_EQ(doubled.children[1].size, 2 * *before.children[1].size);

  // A swatch recolours the circle, and the number takes the colour that reads on it.
  for (const char* colour : {"#ffb224", "#0091ff", "#ffffff", "#11181c"}) {
    chooseColour(*h.editor, colour);
    const Primitive& m = *find(s.doc, id);
    EXPECT_EQ(styleOf(m.children[0], s.doc).fill->paint, Paint(std::string(colour)));
    EXPECT_EQ(styleOf(m.children[1], s.doc).fill->paint, Paint(numberColour(colour)));
  }

  // The width control sizes it about its centre.
  chooseWidth(*h.editor, 10);
  const Primitive& resized = *find(s.doc, id);
  EXPECT_EQ(resized.children[0].rx, markerRadius(10));
  EXPECT_EQ(resized.children[0].cx, 100);
  EXPECT_EQ(markerNumber(resized, s.doc), "1");

  // Its fill is what makes it a marker: the toggle leaves it, and says so.
  const std::size_t steps = h.undoSteps();
  toggleStyle(*h.editor, "fill");
  EXPECT_EQ(h.status.messageText, "a step marker is a filled circle, so its fill stays");
  EXPECT_EQ(h.undoSteps(), steps);
  EXPECT_EQ(markerNumber(*find(s.doc, id), s.doc), "1");

  // A copy is the next step rather than a second 1.
  run(*h.editor, "duplicate");
  EXPECT_EQ(numbers(s.doc), (std::vector<std::string>{"1", "2"}));
}

TEST(EditorMarkers, TheNumberIsWhiteOrInkWhicheverReadsBetter) {
  struct Case {
    const char* circle;
    const char* number;
  };
  const Case cases[] = {
      {"#e5484d", "#ffffff"}, {"#0091ff", "#ffffff"}, {"#30a46c", "#ffffff"},
      {"#11181c", "#ffffff"}, {"#ffb224", "#11181c"}, {"#f5d90a", "#11181c"},
      {"#ffffff", "#11181c"}, {"#99d52a", "#11181c"}, {"not a colour", "#ffffff"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberColour(c.circle), c.number) << c.circle;
}

TEST(EditorMarkers, NumbersCompareAndCountAsNumbersNotText) {
  EXPECT_TRUE(numberBelow("9", "10"));
  EXPECT_FALSE(numberBelow("10", "9"));
  EXPECT_TRUE(numberBelow("19", "20"));
  EXPECT_EQ(numberAfter("1"), "2");
  EXPECT_EQ(numberAfter("9"), "10");
  EXPECT_EQ(numberAfter("1999"), "2000");
  EXPECT_EQ(numberAfter("99999999999999999999"), "100000000000000000000");
}

}  // namespace
}  // namespace nestrel
