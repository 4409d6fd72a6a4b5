/*
 * Drives the text caret from opening to finishing and checks both the fake field and the document
 * behind it. A test opens the caret with openTextEditor, reports typing through type() and
 * finishes with a key or a blur; the editor then turns the text into one text primitive or a group
 * of them. The harness's caret records where the field was put and how it looked, which is
 * compared with the view's origin and scale. Further tests rewrite existing labels, drop text
 * unwritten, zoom, and save and read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "../caret_support.h"
#include "editor/chrome/commands.h"
#include "editor/drawing/gestures.h"
#include "editor/repaint/paint.h"
#include "editor/repaint/view.h"
#include "editor/text/labels.h"
#include "editor/text/text_editor.h"
#include "files/reader.h"
#include "files/writer.h"
#include "geometry/text.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::CaretHarness;

KeyEvent keyOf(std::string key, bool ctrl = false, bool meta = false) {
  KeyEvent event;
  event.key = std::move(key);
  event.modifiers.ctrl = ctrl;
  event.modifiers.meta = meta;
  return event;
}

// Typing replaces the field's text, as the page reports it after every change.
void type(CaretHarness& h, const std::string& text) {
  // caretInput is what carries the text to the editor; setting the value keeps the fake field
  // showing the same thing.
  h.caret.value = text;
  caretInput(*h.editor, text);
}

// The end of the scene is the front of the drawing. The reference points into the scene, so it
// must not be kept across an edit, and the scene must hold at least one entry.
const Primitive& last(const State& state) {
  return state.doc.scene.back();
}

// One y for each run from labelRuns, which takes a single text primitive as well as a group. A
// blank line has no run, so it shows up as a larger gap between neighbours.
std::vector<double> baselines(const Primitive& label) {
  std::vector<double> out;
  for (const Primitive& run : labelRuns(label)) out.push_back(*run.y);
  return out;
}

TEST(EditorText, NewTextOpensWhereItWillBeDrawnAndEscapeFinishesIt) {
  CaretHarness h;
  State& s = h.state();
  s.tool = "text";
  openTextEditor(*h.editor, {100, 200});
  ASSERT_TRUE(h.caret.shown);
  // The field's top is lifted by four fifths of the em above the baseline.
  const View v = s.view;
  EXPECT_NEAR(h.caret.look.at.x, (100 - v.x) * v.scale, 1e-9);
  EXPECT_NEAR(h.caret.look.at.y, (200 - v.y) * v.scale - 18 * v.scale * 0.8, 1e-9);
  EXPECT_NEAR(h.caret.look.fontSize, 18 * v.scale, 1e-9);
  EXPECT_EQ(h.caret.look.colour, s.colour);
  EXPECT_EQ(h.caret.columns, 2u);  // one character width at least, and one more

  EXPECT_EQ(h.caret.height, 1.35);  // one line at the line height, in ems
  type(h, "one");
  // The longest line sets the columns, plus one spare: 3 + 1 here, then 5 + 1 for "three" below.
  EXPECT_EQ(h.caret.columns, 4u);
  type(h, "one\n\nthree");
  EXPECT_EQ(h.caret.columns, 6u);
  // The blank line counts too, so three lines stand 3 × 1.35 = 4.05 ems high.
  EXPECT_NEAR(h.caret.height, 3 * 1.35, 1e-12);
  type(h, "one");
  EXPECT_TRUE(caretKey(*h.editor, keyOf("Escape"), false));
  EXPECT_FALSE(h.caret.shown);
  const Primitive& run = last(s);
  EXPECT_EQ(run.role, "text");
  EXPECT_EQ(run.content, "one");
  EXPECT_EQ(run.x, 100);
  EXPECT_EQ(run.y, 200);
  EXPECT_EQ(run.size, 18);
  EXPECT_EQ(s.doc.styles.at(*run.styled), (Style{FillSet{s.colour}, {}}));
  EXPECT_EQ(s.tool, "select");
  EXPECT_EQ(s.selection, run.id);
  // All the typing together makes one undo step.
  EXPECT_EQ(s.history.past().size(), 1u);
}

// The return value of caretKey says whether the key finished the text, so each row expects it, the
// closing of the caret and the change of tool to agree.
TEST(EditorText, EnterAddsALineAndOnlyModifiedEnterOrEscapeFinishes) {
  struct Case {
    const char* why;
    KeyEvent key;
    bool composing;
    bool finishes;
  };
  const Case cases[] = {
      {"Enter makes a new line", keyOf("Enter"), false, false},
      {"Control+Enter finishes", keyOf("Enter", true), false, true},
      {"Command+Enter finishes", keyOf("Enter", false, true), false, true},
      {"Escape finishes", keyOf("Escape"), false, true},
      {"a letter is typed, never a tool", keyOf("r"), false, false},
      {"Escape during a composition belongs to the input method", keyOf("Escape"), true, false},
      {"Control+Enter during a composition too", keyOf("Enter", true), true, false},
  };
  for (const Case& c : cases) {
    CaretHarness h;
    h.state().tool = "text";
    openTextEditor(*h.editor, {100, 200});
    type(h, "one\n\nthree");
    EXPECT_EQ(caretKey(*h.editor, c.key, c.composing), c.finishes) << c.why;
    EXPECT_EQ(h.editor->textEditor.active(), !c.finishes) << c.why;
    EXPECT_EQ(h.state().tool, c.finishes ? "select" : "text") << c.why;
    if (!c.finishes) continue;
    // Two runs, the blank line kept as spacing: 2 × 24.3 below the first.
    const Primitive& label = last(h.state());
    EXPECT_EQ(label.role, "group") << c.why;
    // The step of 24.3 is size 18 times the line height 1.35. The comparison is exact, so the
    // stored baselines must be these very doubles.
    EXPECT_EQ(baselines(label), (std::vector<double>{200, 248.6})) << c.why;
  }
}

TEST(EditorText, FinishingEmptyPlacesNothingAndKeepsTheTool) {
  // U+3000, the ideographic space, counts as blank like the ASCII ones, so a test for emptiness
  // cannot look at ASCII alone.
  for (const char* text : {"", "   ", "\n\n", "\t \u3000"}) {
    CaretHarness h;
    h.state().tool = "text";
    openTextEditor(*h.editor, {100, 200});
    type(h, text);
    caretBlurred(*h.editor);
    EXPECT_TRUE(h.state().doc.scene.empty()) << text;
    EXPECT_FALSE(h.state().history.canUndo()) << text;
    // Nothing was placed, so the tool stays armed for another try, unlike a finish with text,
    // which returns to select.
    EXPECT_EQ(h.state().tool, "text") << text;
  }
}

TEST(EditorText, TheSizeFollowsTheWidthControl) {
  CaretHarness h;
  h.state().width = 24;
  openTextEditor(*h.editor, {0, 50});
  type(h, "big");
  caretBlurred(*h.editor);
  // The type is six times the width control here: 24 × 6 = 144.
  EXPECT_EQ(last(h.state()).size, 144);
}

// Edits of a two-run label "one", blank, "three" at (40, 80): each finishes with the given text.
TEST(EditorText, EditingRewritesTheLabel) {
  struct Case {
    const char* why;
    std::string text;
    std::string role;  // of the rewritten label, or "" when it is deleted
    std::vector<double> ys;
  };
  // Baselines step by 18 × 1.35 = 24.3 from the first at 80: one step gives 104.3, two give 128.6,
  // three give 152.9.
  const Case cases[] = {
      {"the blank line deleted: one line apart", "one\nthree", "group", {80, 104.3}},
      {"unchanged text is still rewritten", "one\n\nthree", "group", {80, 128.6}},
      {"cut back to one line: a plain run", "one", "text", {80}},
      {"a line added", "one\n\nthree\nfour", "group", {80, 128.6, 152.9}},
      {"emptied: the label goes", "", "", {}},
  };
  for (const Case& c : cases) {
    CaretHarness h;
    State& s = h.state();
    s.colour = "#e5484d";
    std::vector<Placement> lines;
    // textStyle takes the colour in force now; the one set further down is what the rewritten
    // label must end up with.
    for (Primitive& run : makeLabel(40, 80, "one\n\nthree"))
      lines.emplace_back(run, textStyle(s.colour));
    const std::string label = placeGroup(s.doc, lines).id;
    // The box has no style and stays when the label goes, so the deletion case can expect one
    // scene entry and an empty style table.
    Primitive box;
    box.role = "rect";
    box.x = box.y = 0;
    box.width = box.height = 5;
    place(s.doc, box);  // in front of the label
    s.colour = "#0091ff";
    s.tool = "pen";

    // The point lies far from the label: with an id given, the caret opens at the label's own (40,
    // 80) instead.
    openTextEditor(*h.editor, {999, 999}, label);
    ASSERT_TRUE(h.caret.shown) << c.why;
    EXPECT_EQ(h.caret.value, "one\n\nthree") << c.why;
    EXPECT_EQ(h.caret.columns, 6u) << c.why;
    const View v = s.view;
    EXPECT_NEAR(h.caret.look.at.x, (40 - v.x) * v.scale, 1e-9) << c.why;
    EXPECT_NEAR(h.caret.look.at.y, (80 - v.y) * v.scale - 18 * v.scale * 0.8, 1e-9) << c.why;

    type(h, c.text);
    caretKey(*h.editor, keyOf("Enter", true), false);
    // The setup went straight to the document and left no history, so this one step covers both
    // taking out the old label and putting in the new.
    EXPECT_EQ(s.history.past().size(), 1u) << c.why;
    EXPECT_EQ(s.tool, "pen") << c.why;
    // The rewritten label is a new primitive with a new id; the old id no longer finds anything.
    EXPECT_FALSE(find(s.doc, label)) << c.why;
    if (c.role.empty()) {
      EXPECT_EQ(s.doc.scene.size(), 1u) << c.why;
      EXPECT_FALSE(s.selection) << c.why;
      // Its style goes with it: nothing else used it.
      EXPECT_TRUE(s.doc.styles.empty()) << c.why;
      continue;
    }
    const Primitive& now = last(s);  // at the front
    EXPECT_EQ(now.role, c.role) << c.why;
    EXPECT_EQ(s.selection, now.id) << c.why;
    EXPECT_EQ(baselines(now), c.ys) << c.why;
    for (const Primitive& run : labelRuns(now)) {
      EXPECT_EQ(s.doc.styles.at(*run.styled).fill->paint, Paint(std::string("#0091ff"))) << c.why;
      EXPECT_EQ(run.size, 18) << c.why;
    }
  }
}

TEST(EditorText, ATurnedLabelComesBackUpright) {
  CaretHarness h;
  State& s = h.state();
  Primitive run = *makeText(10, 20, "tilted", 30);
  // A quarter turn plus a shift. Finishing drops the matrix, while x, y and size are taken over
  // from the run itself.
  run.transform = Matrix{0, 1, -1, 0, 50, 50};
  const std::string id = place(s.doc, run, textStyle(s.colour)).id;
  openTextEditor(*h.editor, {}, id);
  caretBlurred(*h.editor);
  const Primitive& now = last(s);
  EXPECT_FALSE(now.transform);
  EXPECT_EQ(now.size, 30);
  EXPECT_EQ(now.x, 10);
  EXPECT_EQ(now.y, 20);
  EXPECT_NE(now.id, id);
}

TEST(EditorText, OnlyLabelsOpenForEditing) {
  CaretHarness h;
  Primitive box;
  box.role = "rect";
  box.x = box.y = 0;
  box.width = box.height = 5;
  const std::string id = place(h.state().doc, box).id;
  openTextEditor(*h.editor, {}, id);
  EXPECT_FALSE(h.caret.shown);
  openTextEditor(*h.editor, {}, std::string("a99"));
  EXPECT_FALSE(h.caret.shown);
}

TEST(EditorText, ASecondCaretClosesTheFirstSilently) {
  CaretHarness h;
  h.state().tool = "text";
  openTextEditor(*h.editor, {100, 200});
  type(h, "lost");
  openTextEditor(*h.editor, {300, 200});
  EXPECT_EQ(h.caret.opened, 2);
  EXPECT_EQ(h.caret.value, "");
  EXPECT_TRUE(h.state().doc.scene.empty());
  // The focus the first field lost on its way out finishes nothing more.
  h.editor->textEditor.close(true);
  caretBlurred(*h.editor);
  EXPECT_TRUE(h.state().doc.scene.empty());
}

TEST(EditorText, TheCaretFollowsZoomAndPan) {
  CaretHarness h;
  openTextEditor(*h.editor, {100, 200});
  const int placed = h.caret.placed;
  WheelEvent zoom;
  zoom.x = 500;
  zoom.y = 400;
  zoom.deltaY = -100;
  zoom.modifiers.ctrl = true;
  wheel(*h.editor, zoom);
  EXPECT_EQ(h.caret.placed, placed + 1);
  const View v = h.state().view;
  EXPECT_NEAR(h.caret.look.fontSize, 18 * v.scale, 1e-9);
  EXPECT_NEAR(h.caret.look.at.x, (100 - v.x) * v.scale, 1e-9);
  // A repaint that moves nothing leaves the field alone.
  paint(*h.editor);
  EXPECT_EQ(h.caret.placed, placed + 1);
}

TEST(EditorText, HardTextIsPlacedSavedAndReadBackEqual) {
  const std::string hundredThousand(100000, 'x');
  const std::string cases[] = {
      hundredThousand,
      "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",         // Hebrew, right to left
      "\u0645\u0631\u062d\u0628\u0627\n\u0639\u0627\u0644\u0645",  // Arabic, two lines
      "\U0001F44D\U0001F3FD \U0001F469\u200D\U0001F4BB \U0001F1F3\U0001F1F1",  // modifiers, joins
      "e\u0301 a\u0308\u0323 \u1100\u1161\u11a8",  // combining marks, jamo
  };
  for (const std::string& text : cases) {
    CaretHarness h;
    h.state().tool = "text";
    openTextEditor(*h.editor, {10, 30});
    type(h, text);
    caretBlurred(*h.editor);
    ASSERT_EQ(h.state().doc.scene.size(), 1u) << text.substr(0, 40);
    const GraphicDocument back = read(write(h.state().doc));
    const Primitive& label = back.scene.back();
    // The text must come back byte for byte from the runs, and the whole scene must match, ids
    // included. Cutting the text to 40 bytes keeps the long case from flooding a failure message.
    EXPECT_EQ(labelText(labelRuns(label), 18), text) << text.substr(0, 40);
    EXPECT_EQ(back.scene, h.state().doc.scene) << text.substr(0, 40);
  }
}

TEST(EditorText, WithoutAFieldTheCaretStillWorks) {
  editortest::Harness h;
  h.state().tool = "text";
  openTextEditor(*h.editor, {10, 30});
  caretInput(*h.editor, "headless");
  caretKey(*h.editor, keyOf("Escape"), false);
  EXPECT_EQ(h.state().doc.scene.back().content, "headless");
}

}  // namespace
}  // namespace nestrel

namespace nestrel {
namespace {

// While the caret is open the window's bindings are off; Deselect throws the text away unwritten.
TEST(EditorText, TheCaretTakesTheKeysAndDeselectDropsItUnwritten) {
  editortest::CaretHarness h;
  State& s = h.state();
  s.tool = "text";
  openTextEditor(*h.editor, {100, 200});
  h.caret.value = "draft";
  caretInput(*h.editor, "draft");
  const std::size_t entries = s.doc.scene.size();
  const std::size_t steps = s.history.past().size();
  KeyEvent r;
  r.key = "r";
  // A result of false means the editor did not take the key; true, as expected below, means it
  // did.
  EXPECT_FALSE(key(*h.editor, r)) << "a letter typed into the caret is the caret's";
  EXPECT_EQ(s.tool, "text");
  EXPECT_TRUE(run(*h.editor, "deselect"));
  EXPECT_FALSE(h.caret.shown);
  EXPECT_FALSE(h.editor->textEditor.active());
  EXPECT_EQ(s.doc.scene.size(), entries) << "nothing was written";
  EXPECT_EQ(s.history.past().size(), steps);
  EXPECT_TRUE(key(*h.editor, r)) << "with the caret gone the key arms the rectangle again";
  EXPECT_EQ(s.tool, "rect");
}

}  // namespace
}  // namespace nestrel
