/*
 * Feeds synthetic key events to the editor and checks which ones it takes. The first test
 * exercises the binding matcher alone; the rest send events through the whole handler on a test
 * harness. A case builds its event with press, passes it to key, then reads the returned bool,
 * true when the editor took the key and false when it is left to the platform, along with the
 * state left behind. Where a table or a leftover message could blur a result, the harness is
 * rebuilt or the field is reset first.
 */
#include <gtest/gtest.h>

#include "../support.h"
#include "editor/chrome/commands.h"
#include "editor/repaint/commit.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::Harness;

// The flags here run ctrl, shift, meta, alt, while Modifiers is filled in the order shift, ctrl,
// alt, meta, so a call such as press("z", false, false, true) holds meta. fromField keeps its
// default; tests that need a typed key set it afterwards.
KeyEvent press(std::string key, bool ctrl = false, bool shift = false, bool meta = false,
               bool alt = false) {
  KeyEvent e;
  e.key = std::move(key);
  e.modifiers = Modifiers{shift, ctrl, alt, meta};
  return e;
}

// The third argument of matches decides which modifier counts as mod, so the same Control+z event
// matches with mac false and fails with it true. Letter case in the key is ignored, and a binding
// without mod refuses an event that holds it, as "0" with Control shows.
TEST(EditorKeys, BindingsMatchByModAndShiftAlone) {
  struct Case {
    const char* binding;
    KeyEvent event;
    bool mac;
    bool match;
  };
  const Case cases[] = {
      {"mod+z", press("z", true), false, true},
      {"mod+z", press("Z", true, false, false, true), false, true},  // Alt is not looked at
      {"mod+z", press("z", true, true), false, false},               // Shift must match
      {"mod+shift+z", press("Z", true, true), false, true},
      {"mod+z", press("z", false, false, true), false, false},  // the Windows key is no mod
      {"mod+z", press("z", false, false, true), true, true},    // Command is, on a Mac
      {"mod+z", press("z", true), true, false},
      {"0", press("0", true), false, false},
      {"0", press("0"), false, true},
      {"Delete", press("delete"), false, true},
      {"]", press("]"), false, true},
      {"mod+z", press("y", true), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(c.binding, c.event, c.mac), c.match)
        << c.binding << " against " << c.event.key;
  }
}

TEST(EditorKeys, UndoRedoAndFitRunFromTheirKeys) {
  Harness h;
  Editor& e = *h.editor;
  // One commit gives one history entry, so a single undo must bring back the harness's starting
  // title and a single redo must restore "One".
  commit(e, [](GraphicDocument& doc) { doc.title = "One"; });
  EXPECT_TRUE(key(e, press("z", true)));
  EXPECT_EQ(h.state().doc.title, "Untitled");
  EXPECT_FALSE(key(e, press("y", true)));  // Control+Y is not redo
  EXPECT_TRUE(key(e, press("Z", true, true)));
  EXPECT_EQ(h.state().doc.title, "One");
  // The scale of 3 is a marker value: a fit would overwrite it, so finding 3 after Control+0
  // proves that nothing ran, and the bare 0 must then change it.
  h.state().view = View{0, 0, 3};
  EXPECT_FALSE(key(e, press("0", true)));
  EXPECT_DOUBLE_EQ(h.state().view.scale, 3);
  EXPECT_TRUE(key(e, press("0")));
  // The expected scale is a rounded decimal, so it is compared within 1e-7 rather than exactly.
  EXPECT_NEAR(h.state().view.scale, 1.0083333, 1e-7);
}

TEST(EditorKeys, ToolLettersArmToolsAndMoveTheHint) {
  Harness h;
  Editor& e = *h.editor;
  EXPECT_EQ(h.status.hintText, "Click to select, drag to move, drag a handle to scale");
  EXPECT_EQ(h.surface.pointer, "default");
  // Seeded by hand so that its absence after the key shows that arming a tool clears the
  // selection.
  h.state().selection = "a1";
  EXPECT_TRUE(key(e, press("P", false, true)));  // Shift is not looked at for letters
  EXPECT_EQ(h.state().tool, "pen");
  EXPECT_EQ(h.state().selection, std::nullopt);
  EXPECT_EQ(h.status.hintText, "Freehand. Drag to draw");
  EXPECT_EQ(h.surface.pointer, "crosshair");
  EXPECT_FALSE(key(e, press("r", true)));  // with Control held a letter is the platform's
  EXPECT_EQ(h.state().tool, "pen");
  KeyEvent typed = press("r");
  typed.fromField = true;
  EXPECT_FALSE(key(e, typed));
  EXPECT_EQ(h.state().tool, "pen");
  EXPECT_FALSE(key(e, press("q")));
}

// A picture with one square over it (a2), selected.
void selectedSquare(Harness& h) {
  // The backdrop takes the first identifier and the square the second, which makes two scene
  // entries: deleting the square leaves 1 and duplicating it gives 3. The document is assigned
  // straight to the state rather than committed, so the fixture adds no undo step.
  GraphicDocument doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 960, 600);
  place(doc, editortest::square(10), editortest::red());
  h.state().doc = doc;
  h.state().selection = "a2";
}

// Every row starts from the same state: two entries, the select tool armed and fill off. A row
// whose key is not taken must therefore end with exactly those values, which shows that a refused
// key also has no side effect on them.
TEST(EditorKeys, TheHandlerInItsOrder) {
  struct Case {
    const char* why;
    KeyEvent event;
    bool selection;  // start with a2 selected
    bool taken;
    std::size_t scene;  // entries after
    const char* tool;   // armed after
    bool filled;        // after
  };
  KeyEvent titled = press("r");
  titled.fromField = true;
  KeyEvent titledDelete = press("Delete");
  titledDelete.fromField = true;
  const Case cases[] = {
      {"Delete deletes the selection", press("Delete"), true, true, 1, "select", false},
      {"Delete with nothing selected is still the editor's", press("Delete"), false, true, 2,
       "select", false},
      {"Backspace deletes the selection", press("Backspace"), true, true, 1, "select", false},
      {"Backspace with nothing selected is the platform's", press("Backspace"), false, false, 2,
       "select", false},
      {"keys typed into the title run nothing", titled, true, false, 2, "select", false},
      {"not even Delete", titledDelete, true, false, 2, "select", false},
      {"] brings to front", press("]"), true, true, 2, "select", false},
      {"mod+d duplicates", press("d", true), true, true, 3, "select", false},
      {"Shift+V arms select: Shift is not looked at for letters", press("V", false, true), true,
       true, 2, "select", false},
      {"arming another tool clears the selection first", press("e"), true, true, 2, "ellipse",
       false},
      {"b arms the redact tool over a picture", press("b"), true, true, 2, "redact", false},
      {"n arms the step tool", press("n"), true, true, 2, "step", false},
      {"f flips fill", press("f"), true, true, 2, "select", true},
      {"F with Shift flips fill too", press("F", false, true), true, true, 2, "select", true},
      {"f with Alt is not the toggle", press("f", false, false, false, true), true, false, 2,
       "select", false},
      {"a letter with the Windows key is the platform's", press("p", false, false, true), true,
       false, 2, "select", false},
      {"mod+v is left to the paste event", press("v", true), true, false, 2, "select", false},
      {"mod+shift+s captures only inside the shell", press("s", true, true), true, false, 2,
       "select", false},
      {"Escape deselects", press("Escape"), true, true, 2, "select", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Built inside the loop because rows delete, duplicate and arm tools; a shared harness would
    // let one row change the next row's starting point.
    Harness h;
    selectedSquare(h);
    // Only the selection goes, not the square, so these rows still count two entries when nothing
    // is deleted.
    if (!c.selection) h.state().selection.reset();
    EXPECT_EQ(key(*h.editor, c.event), c.taken);
    EXPECT_EQ(h.state().doc.scene.size(), c.scene);
    EXPECT_EQ(h.state().tool, c.tool);
    EXPECT_EQ(h.state().filled, c.filled);
  }
}

TEST(EditorKeys, EscapeClosesTheConfirmationBeforeItDeselects) {
  Harness h;
  selectedSquare(h);
  run(*h.editor, "clear");
  // An assertion rather than an expectation: with no confirmation open, the first Escape would
  // deselect at once and the checks below would mislead.
  ASSERT_TRUE(h.state().confirming);
  EXPECT_TRUE(key(*h.editor, press("Escape")));
  EXPECT_FALSE(h.state().confirming);
  EXPECT_EQ(h.state().selection, "a2");
  EXPECT_TRUE(key(*h.editor, press("Escape")));
  EXPECT_EQ(h.state().selection, std::nullopt);
}

TEST(EditorKeys, FileKeysReachTheirCommandsAndCaptureOnlyInTheShell) {
  Harness page;
  for (const char* letter : {"s", "o", "e"}) {
    // The commands are recognised by the message they leave. Without this reset, the welcome or
    // the previous letter's message would satisfy the check even if the key did nothing.
    page.status.messageText.clear();
    EXPECT_TRUE(key(*page.editor, press(letter, true))) << letter;
    EXPECT_FALSE(page.status.messageText.empty()) << letter;
  }
  for (const char* letter : {"c", "e"}) {
    page.status.messageText.clear();
    EXPECT_TRUE(key(*page.editor, press(letter, true, true))) << letter;
    EXPECT_FALSE(page.status.messageText.empty()) << letter;
  }
  EXPECT_FALSE(key(*page.editor, press("S", true, true)));
  // The third flag puts the editor inside the shell, and the second, used for the harness below,
  // makes the platform a Mac.
  Harness shell(Platform{false, false, true});
  EXPECT_TRUE(key(*shell.editor, press("S", true, true)));
  // On a Mac, mod is Command: Control+S is the platform's.
  Harness mac(Platform{false, true, false});
  EXPECT_FALSE(key(*mac.editor, press("s", true)));
  EXPECT_TRUE(key(*mac.editor, press("s", false, false, true)));
}

TEST(EditorKeys, UnusualKeysAreLeftAlone) {
  Harness h;
  selectedSquare(h);
  const GraphicDocument before = h.state().doc;
  // The list mixes dead and composing keys, an empty name, pieces of the binding syntax ("+" and
  // "mod"), non-ASCII names in UTF-8, bare modifiers and keys with no binding. Each is tried with
  // and without Control, since holding mod selects a different set of bindings.
  for (const char* name :
       {"Dead", "Unidentified", "Process", "Compose", "", "+", "mod", "\xc3\xa9", "\xc5\xbf",
        "\xe2\x84\xaa", "Shift", "Control", "Alt", "Meta", "AltGraph", "F5", "Tab", "Enter", " "}) {
    for (bool ctrl : {false, true}) {
      EXPECT_FALSE(key(*h.editor, press(name, ctrl))) << name;
    }
  }
  EXPECT_EQ(h.state().doc, before);
  EXPECT_EQ(h.state().selection, "a2");
  EXPECT_EQ(h.state().tool, "select");
}

TEST(EditorKeys, AThousandUndoAndRedoPressesKeepDocumentAndHistoryTogether) {
  Harness h;
  // Auto-repeat of mod+z over an empty history.
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(key(*h.editor, press("z", true)));
  // An undo with nothing to undo is still taken, but it must leave no entry behind.
  EXPECT_FALSE(h.state().history.canUndo());
  for (int i = 0; i < 5; ++i) {
    commit(*h.editor, [i](GraphicDocument& doc) {
      place(doc, editortest::square(10 * i), editortest::red());
    });
  }
  for (int i = 0; i < 1000; ++i) {
    // Every third press is a redo and the other two are undos, so the position drifts down to the
    // bottom of the history. From 5 past entries, the first redo does nothing, two undos give 3,
    // then 4, 3, 2, and so on to 0, where further undos change nothing. Both ends are therefore
    // hit.
    key(*h.editor, press("z", true, i % 3 == 0));
    const std::size_t past = h.state().history.past().size();
    const std::size_t future = h.state().history.future().size();
    // A step moves one entry between past and future and a refused step moves none, so the sum
    // stays at the five commits. Each commit added one square to an empty scene, so the scene size
    // must equal the past count.
    ASSERT_EQ(past + future, 5u);
    ASSERT_EQ(h.state().doc.scene.size(), past);
  }
  // Ten redos exceed the five entries there are, so the end is reached from any position and the
  // surplus presses must be harmless.
  for (int i = 0; i < 10; ++i) key(*h.editor, press("z", true, true));
  EXPECT_EQ(h.state().doc.scene.size(), 5u);
}

}  // namespace
}  // namespace nestrel
