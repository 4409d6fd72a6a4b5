/*
 * Checks what the colour, width and fill controls do to the selected mark. A control arms its
 * value for the next drawing in any case, and restyles the selection when that has something to
 * change. A change to the document costs one undo step, while a refusal warns and costs none.
 * placeMarks fills the scene with one mark of each kind and returns their ids; it bypasses the
 * history, so a test counts steps from zero. styleOfEntry and selectedStyle then resolve a mark to
 * its entry in the document's style table, where a restyle ends up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "../support.h"
#include "editor/chrome/commands.h"
#include "editor/chrome/controls.h"
#include "editor/drawing/tool_styles.h"
#include "files/writer.h"
#include "geometry/arrows.h"
#include "geometry/freehand.h"
#include "geometry/shapes.h"
#include "geometry/text.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::Harness;

// The marks the controls meet, placed the way the tools place them.
struct Marks {
  // Holds ids, not pointers, because the scene's entries may move or be replaced as marks are
  // added and restyled. Look a mark up with find each time.
  std::string rect, highlight, arrow, line, run, picture, label, nested, openPath;
};

// Adds to the document directly, so no undo step is recorded. The styles come from the state's
// armed values, so arm others first if a test needs them.
Marks placeMarks(State& state) {
  GraphicDocument& doc = state.doc;
  Marks m;
  m.rect = place(doc, *rectFromDrag({10, 10}, {60, 40}), outlineStyle(state)).id;
  const Point trail[] = {{0, 0}, {30, 5}, {60, 0}};
  m.highlight = place(doc, *toPath(sample(trail)), highlightStyle(state)).id;
  // The shaft becomes child 0, painted with a stroke, and the head child 1, painted with a fill.
  // The arrow tests rely on that order.
  const ArrowParts parts = *arrowParts({100, 100}, {200, 150}, 3);
  m.arrow = placeGroup(doc, {{parts.shaft, strokeStyle(state)}, {parts.head, fillStyle(state)}}).id;
  m.line = place(doc, *lineFromDrag({0, 300}, {50, 300}), strokeStyle(state)).id;
  m.run = place(doc, *makeText(10, 400, "note"), textStyle(state)).id;
  Primitive picture;
  picture.role = "image";
  picture.x = 300;
  picture.y = 300;
  picture.width = 20;
  picture.height = 20;
  picture.source = ImageSource("data:image/png;base64,AAAA");
  m.picture = place(doc, picture).id;
  std::vector<Placement> lines;
  // One run for each line of text, all with the same style. Grouped below, they make a label of
  // three runs.
  for (Primitive& run : makeLabel(500, 100, "one\ntwo\nthree"))
    lines.emplace_back(run, textStyle(state));
  m.label = placeGroup(doc, lines).id;
  // A group holding a group: only direct children are offered a change, and a group has no paint.
  Primitive inner;
  // The box inside has no paint either, and it lies one level too deep for a restyle to reach, so
  // the whole mark has nothing to recolour.
  inner.role = "group";
  inner.id = "a900";
  inner.children.push_back(*rectFromDrag({0, 0}, {5, 5}));
  inner.children[0].id = "a901";
  Primitive outer;
  outer.role = "group";
  outer.children.push_back(inner);
  m.nested = place(doc, outer).id;
  const Point open[] = {{0, 500}, {40, 520}, {80, 500}};
  // The path through these points is not closed, which is what makes it refuse a fill.
  m.openPath = place(doc, *toPath(sample(open)), strokeStyle(state)).id;
  return m;
}

// The mark must carry a style reference that is in the table. A group has none of its own, so pass
// one of its children.
const Style& styleOfEntry(const State& state, const Primitive& p) {
  return state.doc.styles.at(*styleRef(p));
}

// Needs a selection that names an existing mark with a style of its own, which rules out arrows
// and labels.
const Style& selectedStyle(const State& state) {
  return styleOfEntry(state, *find(state.doc, *state.selection));
}

// Runs twice, with no selection and with the backdrop selected. Both must behave alike: the values
// are armed and nothing else changes, not even the message line.
TEST(EditorControls, WithNothingSelectedEachControlOnlyArmsItsValue) {
  for (const bool backdrop : {false, true}) {
    Harness h;
    State& s = h.state();
    if (backdrop) {
      s.doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 960, 600);
      s.selection = "a1";  // the backdrop is never restyled, and says nothing about it
    }
    // Copies of the document and the message, to be compared after all three controls have acted.
    const GraphicDocument before = s.doc;
    const std::string message = h.status.messageText;
    // Given in capitals and expected in small letters below, since colours are stored in lower
    // case.
    chooseColour(*h.editor, "#0091FF");
    chooseWidth(*h.editor, 7);
    toggleStyle(*h.editor, "fill");
    EXPECT_EQ(s.colour, "#0091ff") << backdrop;
    EXPECT_EQ(s.width, 7) << backdrop;
    EXPECT_TRUE(s.filled) << backdrop;
    EXPECT_EQ(s.doc, before) << backdrop;
    EXPECT_FALSE(s.history.canUndo()) << backdrop;
    EXPECT_EQ(h.status.messageText, message) << backdrop;
  }
}

// Each row selects a mark that the control cannot change. The warning is shown and the document
// stays equal, yet the value is armed for the next mark.
TEST(EditorControls, RefusalsWarnArmAnywayAndCostNoUndoStep) {
  struct Case {
    const char* why;
    // A pointer to a member, because the ids exist only once placeMarks has run for the row's own
    // editor.
    std::string Marks::*selected;
    std::function<void(Editor&)> act;
    const char* message;
    std::function<bool(const State&)> armed;
  };
  const auto swatch = [](Editor& e) { chooseColour(e, "#30a46c"); };
  const auto slider = [](Editor& e) { chooseWidth(e, 9); };
  const auto fill = [](Editor& e) { toggleStyle(e, "fill"); };
  const auto green = [](const State& s) { return s.colour == "#30a46c"; };
  const auto nine = [](const State& s) { return s.width == 9; };
  const auto filled = [](const State& s) { return s.filled; };
  const Case cases[] = {
      {"a picture has no paint", &Marks::picture, swatch, "that has nothing painted to recolour",
       green},
      {"a picture has no stroke", &Marks::picture, slider, "that has no stroke to widen", nine},
      {"a group in a group resolves to no paint", &Marks::nested, swatch,
       "that has nothing painted to recolour", green},
      {"a line has no inside", &Marks::line, fill,
       "that is not a closed shape, so it has no inside to fill", filled},
      {"a path without a close has no inside", &Marks::openPath, fill,
       "that is not a closed shape, so it has no inside to fill", filled},
      {"a text run is painted with a fill already", &Marks::run, fill,
       "a text run is already painted with a fill, so there is nothing to fill", filled},
      {"a label of several runs is text too", &Marks::label, fill,
       "a text run is already painted with a fill, so there is nothing to fill", filled},
  };
  for (const Case& c : cases) {
    Harness h;
    State& s = h.state();
    const Marks marks = placeMarks(s);
    // The .* operator binds more loosely than the dot, so this reads as marks.*(c.selected) and
    // gives the id of the row's mark.
    s.selection = marks.*c.selected;
    const GraphicDocument before = s.doc;
    c.act(*h.editor);
    EXPECT_EQ(h.status.messageText, c.message) << c.why;
    EXPECT_EQ(h.status.kind, "warn") << c.why;
    EXPECT_EQ(s.doc, before) << c.why;
    EXPECT_FALSE(s.history.canUndo()) << c.why;
    EXPECT_TRUE(c.armed(s)) << c.why;
  }
}

TEST(EditorControls, FillOffOnAnUnfilledBoxHasNoFillToRemove) {
  Harness h;
  State& s = h.state();
  const Marks marks = placeMarks(s);
  s.selection = marks.rect;
  s.filled = true;  // the toggle shows on, but this box was drawn without a fill
  // The toggle flips the armed value first, from on to off here, so this takes the path that
  // removes a fill and not the one that adds it.
  toggleStyle(*h.editor, "fill");
  EXPECT_FALSE(s.filled);
  EXPECT_EQ(h.status.messageText, "that had no fill to remove");
  EXPECT_FALSE(s.history.canUndo());
}

TEST(EditorControls, FillOnAndOffKeepTheOutline) {
  Harness h;
  State& s = h.state();
  const Marks marks = placeMarks(s);
  s.selection = marks.rect;
  // Changes the armed colour together with the outline, and the fill added next takes that armed
  // colour.
  chooseColour(*h.editor, "#0091ff");
  // A copy, because selectedStyle returns a reference into the style table and the toggles below
  // change which entry is in use.
  const StrokeSet outline = *selectedStyle(s).stroke;
  toggleStyle(*h.editor, "fill");
  EXPECT_EQ(selectedStyle(s).fill, (FillSet{std::string("#0091ff")}));
  EXPECT_EQ(selectedStyle(s).stroke, outline);
  toggleStyle(*h.editor, "fill");
  EXPECT_FALSE(selectedStyle(s).fill);
  EXPECT_EQ(selectedStyle(s).stroke, outline);
  EXPECT_EQ(s.history.past().size(), 3u);  // the recolour, fill on, fill off
}

// Recolouring replaces only the paint of the stroke. The width of 18 and opacity of 0.35 are the
// highlighter's own and differ from the armed width of 3.
TEST(EditorControls, HighlighterKeepsItsWidthAndOpacity) {
  Harness h;
  State& s = h.state();
  s.selection = placeMarks(s).highlight;
  chooseColour(*h.editor, "#f5d90a");
  const StrokeSet& stroke = *selectedStyle(s).stroke;
  EXPECT_EQ(stroke.paint, Paint(std::string("#f5d90a")));
  EXPECT_EQ(stroke.width, 18);
  EXPECT_EQ(stroke.opacity, 0.35);
  EXPECT_EQ(stroke.cap, "round");
}

TEST(EditorControls, AnArrowRecoloursAsOneAndWidensItsShaftOnly) {
  Harness h;
  State& s = h.state();
  s.selection = placeMarks(s).arrow;
  // Copied before any change, so the head's points can be compared after the shaft has been
  // widened.
  const Primitive before = *find(s.doc, *s.selection);
  chooseColour(*h.editor, "#8e4ec6");
  // Shaft and head are recoloured together in one step, so a single undo takes both back.
  EXPECT_EQ(s.history.past().size(), 1u);
  const Primitive& arrow = *find(s.doc, *s.selection);
  EXPECT_EQ(styleOfEntry(s, arrow.children[0]).stroke->paint, Paint(std::string("#8e4ec6")));
  EXPECT_EQ(styleOfEntry(s, arrow.children[1]).fill->paint, Paint(std::string("#8e4ec6")));

  chooseWidth(*h.editor, 8);
  // Looked up again, since the reference taken before chooseWidth may no longer be valid once the
  // document has changed.
  const Primitive& wide = *find(s.doc, *s.selection);
  EXPECT_EQ(styleOfEntry(s, wide.children[0]).stroke->width, 8);
  // The head keeps its shape and its fill until the arrow is next scaled.
  EXPECT_EQ(wide.children[1].points, before.children[1].points);
  EXPECT_EQ(styleOfEntry(s, wide.children[1]), (Style{FillSet{std::string("#8e4ec6")}, {}}));

  // Fill off takes the head's paint away; fill on paints it in the armed colour again.
  toggleStyle(*h.editor, "fill");  // off to on
  toggleStyle(*h.editor, "fill");  // on to off
  // The head had only a fill, so taking it away leaves an empty style, while the mark itself stays
  // in the group.
  EXPECT_EQ(styleOfEntry(s, find(s.doc, *s.selection)->children[1]), Style{});
  // Fill on still works on a head without any paint: what can be filled is judged by its closed
  // shape, not by its present style.
  toggleStyle(*h.editor, "fill");
  EXPECT_EQ(styleOfEntry(s, find(s.doc, *s.selection)->children[1]),
            (Style{FillSet{std::string("#8e4ec6")}, {}}));
}

// The line starts at width 3, so the first 5 is a real change. The second 5 and the colour it
// already has are not, which leaves one step.
TEST(EditorControls, AChangeThatChangesNothingRecordsNothing) {
  Harness h;
  State& s = h.state();
  s.selection = placeMarks(s).line;
  chooseWidth(*h.editor, 5);
  chooseWidth(*h.editor, 5);
  chooseColour(*h.editor, s.colour);
  EXPECT_EQ(s.history.past().size(), 1u);
}

TEST(EditorControls, ARestyleReplacesInlinePaintAndKeepsATextRunsSlant) {
  Harness h;
  State& s = h.state();
  Primitive imported = *rectFromDrag({0, 0}, {10, 10});
  // Paint written on the shape itself, without a table entry, together with a fill rule that has
  // to survive the recolour.
  imported.fill = FillSet{std::string("#000000"), std::string("evenodd")};
  const std::string box = place(s.doc, imported).id;
  Primitive italic = *makeText(0, 50, "slanted");
  // On a text run this field holds the slant, while on other shapes it names the style entry. A
  // restyle must not write the entry's name over it, so styles are read through styleRef.
  italic.style = "italic";
  const std::string run = place(s.doc, italic, textStyle(s)).id;

  s.selection = box;
  chooseColour(*h.editor, "#12a594");
  const Primitive& restyled = *find(s.doc, box);
  EXPECT_FALSE(restyled.fill);
  // The inline fill has moved into a table entry with the new colour and the old evenodd rule. The
  // box had no stroke and gains none.
  EXPECT_EQ(styleOfEntry(s, restyled), (Style{FillSet{std::string("#12a594"), "evenodd"}, {}}));

  s.selection = run;
  chooseColour(*h.editor, "#f76b15");
  const Primitive& text = *find(s.doc, run);
  EXPECT_EQ(text.style, "italic");
  EXPECT_EQ(styleOfEntry(s, text).fill->paint, Paint(std::string("#f76b15")));
}

TEST(EditorControls, ARecolouredStyleIsWrittenUntilSomethingIsRemoved) {
  Harness h;
  State& s = h.state();
  const Marks marks = placeMarks(s);
  // A copy of the name, because the field itself is changed by the recolour that follows.
  const std::string old = *find(s.doc, marks.line)->style;
  s.selection = marks.line;
  chooseColour(*h.editor, "#3e63dd");
  const std::string now = *find(s.doc, marks.line)->style;
  ASSERT_NE(old, now);
  // The old stroke is still the pen's, used by the arrow's shaft; the rectangle's outline is the
  // one nothing uses after its own recolour.
  s.selection = marks.rect;
  const std::string rectOld = *find(s.doc, marks.rect)->style;
  chooseColour(*h.editor, "#3e63dd");
  std::string text = write(s.doc);
  // Nothing refers to the rectangle's first style any more, yet recolouring leaves the entry in
  // the table and it is still written.
  EXPECT_NE(text.find(rectOld), std::string::npos);
  EXPECT_NE(text.find(now), std::string::npos);
  // Taking out an unrelated mark is enough: removal is the moment when unused styles are dropped
  // from the table.
  remove(s.doc, marks.picture);
  text = write(s.doc);
  EXPECT_EQ(text.find(rectOld), std::string::npos);
}

// For text the slider sets the size, 6 units for each step, and lines lie 1.35 times the size
// apart. At 6 this gives size 36 and a gap of 48.6, so three lines from 100 have baselines at 100,
// 148.6 and 197.2.
TEST(EditorControls, TheWidthSliderSizesLabels) {
  struct Case {
    const char* why;
    const char* content;
    bool turned;
    std::vector<double> ys;  // the baselines after the slider moved to 6
  };
  const Case cases[] = {
      {"three lines: size 36, baselines 48.6 apart", "one\ntwo\nthree", false, {100, 148.6, 197.2}},
      {"a blank middle line stays blank", "one\n\nthree", false, {100, 197.2}},
      {"a turned label keeps its runs' places", "one\ntwo", true, {100, 124.3}},
      {"a single run", "one", false, {100}},
  };
  for (const Case& c : cases) {
    Harness h;
    State& s = h.state();
    std::vector<Primitive> runs = makeLabel(500, 100, c.content);
    // With different x values the runs are not laid out again. Only the size grows, and the second
    // baseline stays at 124.3, which is 100 plus 1.35 times the first size of 18.
    if (c.turned) runs[1].x = 505;  // a turned label's runs no longer share an x
    std::vector<Placement> lines;
    for (Primitive& run : runs) lines.emplace_back(run, textStyle(s));
    // A single run is placed as it is, without a group around it, so both shapes of label are
    // covered.
    s.selection =
        lines.size() == 1 ? place(s.doc, runs[0], textStyle(s)).id : placeGroup(s.doc, lines).id;
    chooseWidth(*h.editor, 6);
    const Primitive& label = *find(s.doc, *s.selection);
    // Wraps a lone run in a vector so that the loop below serves both forms.
    const std::vector<Primitive> after =
        label.role == "group" ? label.children : std::vector<Primitive>{label};
    // A blank line has no run of its own, so three lines with an empty middle give two runs, the
    // second lying two gaps down at 197.2.
    ASSERT_EQ(after.size(), c.ys.size()) << c.why;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].size, 36) << c.why;
      EXPECT_EQ(after[i].y, c.ys[i]) << c.why << " run " << i;
    }
    EXPECT_EQ(s.history.past().size(), 1u) << c.why;
    // The same size again records nothing; the style table is never touched by a size.
    const auto styles = s.doc.styles;
    chooseWidth(*h.editor, 6);
    EXPECT_EQ(s.history.past().size(), 1u) << c.why;
    EXPECT_EQ(s.doc.styles, styles) << c.why;
  }
}

// The track runs from 1 to 24, so 0 is raised to 1 and 1000 lowered to 24.
TEST(EditorControls, SliderValuesOutsideItsTrackAreHeldToIt) {
  Harness h;
  chooseWidth(*h.editor, 0);
  EXPECT_EQ(h.state().width, 1);
  chooseWidth(*h.editor, 1000);
  EXPECT_EQ(h.state().width, 24);
  // Not a number leaves the 24 set by the call before, so the order of these calls matters.
  chooseWidth(*h.editor, std::nan(""));
  EXPECT_EQ(h.state().width, 24);
  // A colour name is not accepted; the colour armed at the start stays.
  chooseColour(*h.editor, "red");
  EXPECT_EQ(h.state().colour, "#e5484d");
}

TEST(EditorControls, UndoBringsTheOldPaintBack) {
  Harness h;
  State& s = h.state();
  const Marks marks = placeMarks(s);
  s.selection = marks.rect;
  chooseColour(*h.editor, "#0091ff");
  run(*h.editor, "undo");
  // Looked up by the stored id, because undo clears the selection and selectedStyle would have
  // nothing to resolve.
  EXPECT_EQ(styleOfEntry(s, *find(s.doc, marks.rect)).stroke->paint, Paint(std::string("#e5484d")));
}

}  // namespace
}  // namespace nestrel
