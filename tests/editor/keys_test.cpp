/*
 * Checks how key presses become commands, from the matching of one binding up to the effect on the
 * editor. A table tests the matcher by itself; the other tests send events through key() and read
 * the document, tool, view and status line afterwards. The result of key() matters as much as the
 * effect: true means the editor took the key, false leaves it to the platform.
 */
#include <gtest/gtest.h>

#include "editor/commands.h"
#include "editor/commit.h"
#include "support.h"

namespace nestrel {
namespace {

using editortest::Harness;

// The parameter order (ctrl, shift, meta, alt) differs from that of Modifiers (shift, ctrl, alt,
// meta), so the flags are reordered below. Keep the two in step when adding one.
KeyEvent press(std::string key, bool ctrl = false, bool shift = false, bool meta = false,
               bool alt = false) {
  KeyEvent e;
  e.key = std::move(key);
  e.modifiers = Modifiers{shift, ctrl, alt, meta};
  return e;
}

TEST(EditorKeys, BindingsMatchByModAndShiftAlone) {
  struct Case {
    const char* binding;
    KeyEvent event;
    bool mac;
    bool match;
  };
  // Letter case in the event does not count, only the Shift flag does: "Z" with Control and no
  // Shift still matches mod+z, while "z" with Control and Shift does not. On a Mac, Control is not
  // mod either.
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
  commit(e, [](GraphicDocument& doc) { doc.title = "One"; });
  EXPECT_TRUE(key(e, press("z", true)));
  EXPECT_EQ(h.state().doc.title, "Untitled");
  EXPECT_FALSE(key(e, press("y", true)));  // Control+Y is not redo
  EXPECT_TRUE(key(e, press("Z", true, true)));
  EXPECT_EQ(h.state().doc.title, "One");
  // A scale set by hand, so that a fit that wrongly ran with Control held would show as a change
  // from 3.
  h.state().view = View{0, 0, 3};
  EXPECT_FALSE(key(e, press("0", true)));
  EXPECT_DOUBLE_EQ(h.state().view.scale, 3);
  EXPECT_TRUE(key(e, press("0")));
  EXPECT_NEAR(h.state().view.scale, 1.0083333, 1e-7);
}

TEST(EditorKeys, ToolLettersArmToolsAndMoveTheHint) {
  Harness h;
  Editor& e = *h.editor;
  EXPECT_EQ(h.status.hintText, "Click to select, drag to move, drag a handle to scale");
  EXPECT_EQ(h.surface.pointer, "default");
  // No mark with this id is placed; the id is there only to show that arming a tool clears the
  // selection.
  h.state().selection = "a1";
  EXPECT_TRUE(key(e, press("P", false, true)));  // Shift is not looked at for letters
  EXPECT_EQ(h.state().tool, "pen");
  EXPECT_EQ(h.state().selection, std::nullopt);
  EXPECT_EQ(h.status.hintText, "Freehand. Drag to draw");
  EXPECT_EQ(h.surface.pointer, "crosshair");
  EXPECT_FALSE(key(e, press("r", true)));  // with Control held a letter is the platform's
  EXPECT_EQ(h.state().tool, "pen");
  // The same letter without a modifier, but marked as coming from the title: it must not arm a
  // tool, so the pen stays.
  KeyEvent typed = press("r");
  typed.fromTitle = true;
  EXPECT_FALSE(key(e, typed));
  EXPECT_EQ(h.state().tool, "pen");
  EXPECT_FALSE(key(e, press("q")));
}

// No host is attached by this test and nothing is selected, so both keys must come back as not
// taken.
TEST(EditorKeys, KeysOfCommandsNotYetRunnableStayWithThePlatform) {
  Harness h;
  EXPECT_FALSE(key(*h.editor, press("s", true)));
  EXPECT_FALSE(key(*h.editor, press("Backspace")));
}

}  // namespace
}  // namespace nestrel
