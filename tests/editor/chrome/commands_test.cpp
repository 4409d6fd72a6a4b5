/*
 * Runs editor commands by name against small arranged documents and checks what they leave behind:
 * the scene's order, the selection, the undo history, the confirmation and the message line. An
 * Arrange function puts a fresh Harness into its starting state, usually by writing the state
 * directly so that the history stays empty. Two tables then cover running a command and asking
 * whether it is enabled, and these must agree on when a command has something to do. The later
 * tests follow duplication, clearing and the platform's own commands in more detail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../support.h"
#include "editor/chrome/commands.h"
#include "editor/repaint/commit.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::Harness;
using editortest::red;
using editortest::square;

// Lists top-level entries only, not the children of a group. The order is that of drawing: the
// first entry lies at the back and the last at the front.
std::vector<std::string> ids(const GraphicDocument& doc) {
  std::vector<std::string> out;
  for (const Primitive& p : doc.scene) out.push_back(p.id);
  return out;
}

// A picture with two squares over it, a2 and a3, placed as one step each would be.
void shot(Harness& h) {
  // The picture takes a1 and the squares a2 and a3. The document is put into the state without a
  // commit, so there is nothing to undo and a case's step count comes from its command alone.
  GraphicDocument doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 960, 600, "Shot");
  place(doc, square(10), red());
  place(doc, square(40), red());
  h.state().doc = doc;
}

using Arrange = std::function<void(Harness&)>;

// Leaves the new editor as it is: empty scene, no history, no selection.
const Arrange PLAIN = [](Harness&) {};
const Arrange SHOT = shot;
// A picture as the only entry. It counts as the backdrop, so clear finds no annotation to remove.
const Arrange BACKDROP_ONLY = [](Harness& h) {
  h.state().doc = withBackdrop(ImageSource("data:image/png;base64,AAAA"), 960, 600);
};
// The lambda keeps the pointer, not the text, so pass a string literal. The id need not exist: a9
// is used to arrange a selection that names nothing.
Arrange selecting(const char* id) {
  return [id](Harness& h) {
    shot(h);
    h.state().selection = id;
  };
}
// Sets the flag directly instead of running clear, so these cases test the closing commands
// without depending on the opening one.
Arrange confirming(const char* selection) {
  return [selection](Harness& h) {
    shot(h);
    h.state().selection = selection;
    h.state().confirming = true;
  };
}
// One square committed, so that there is a step to undo.
const Arrange ONE_STEP = [](Harness& h) {
  commit(*h.editor, [](GraphicDocument& doc) { place(doc, square(10), red()); });
};
// Ends with an empty past and one step to redo, which is why redo from here counts as plus one.
const Arrange UNDONE = [](Harness& h) {
  ONE_STEP(h);
  run(*h.editor, "undo");
};

const std::vector<std::string> SHOT_IDS{"a1", "a2", "a3"};

// Each row gives the full outcome of one command, including the rows where nothing may happen. A
// command that does nothing must leave the scene, the selection and the history as they were.
TEST(EditorCommands, EachCommandEnabledAndDisabled) {
  struct Case {
    const char* why;
    Arrange setup;
    const char* command;
    std::vector<std::string> scene;        // identifiers after, in order
    std::optional<std::string> selection;  // after
    int steps;                             // undo steps added (negative: taken)
    bool confirming;                       // after
    const char* message;                   // the message line after; null: not looked at
  };
  const Case cases[] = {
      {"undo with an empty history does nothing", PLAIN, "undo", {}, {}, 0, false, ""},
      {"undo takes the last step back", ONE_STEP, "undo", {}, {}, -1, false, ""},
      {"undo clears the selection",
       [](Harness& h) {
         // Committing a shape does not select it, so the selection that undo has to clear is set
         // by hand.
         ONE_STEP(h);
         h.state().selection = "a1";
       },
       "undo",
       {},
       {},
       -1,
       false,
       ""},
      {"redo with nothing undone does nothing", ONE_STEP, "redo", {"a1"}, {}, 0, false, ""},
      {"redo puts the undone step back", UNDONE, "redo", {"a1"}, {}, 1, false, ""},
      {"delete without a selection does nothing", SHOT, "delete", SHOT_IDS, {}, 0, false, ""},
      {"delete of a selection naming nothing does nothing", selecting("a9"), "delete", SHOT_IDS,
       "a9", 0, false, ""},
      {"delete removes the selected entry",
       selecting("a2"),
       "delete",
       {"a1", "a3"},
       {},
       1,
       false,
       ""},
      {"delete removes the backdrop too",
       selecting("a1"),
       "delete",
       {"a2", "a3"},
       {},
       1,
       false,
       ""},
      {"clear with only a backdrop does nothing", BACKDROP_ONLY, "clear", {"a1"}, {}, 0, false, ""},
      {"clear with an empty scene does nothing", PLAIN, "clear", {}, {}, 0, false, ""},
      {"clear with annotations asks first", SHOT, "clear", SHOT_IDS, {}, 0, true, ""},
      {"clear-cancel closes the confirmation", confirming("a2"), "clear-cancel", SHOT_IDS, "a2", 0,
       false, ""},
      {"clear-now keeps the backdrop",
       confirming("a2"),
       "clear-now",
       {"a1"},
       {},
       1,
       false,
       "cleared — the picture underneath is still there, and undo brings the rest back"},
      {"deselect clears the selection", selecting("a2"), "deselect", SHOT_IDS, {}, 0, false, ""},
      {"deselect with the confirmation open only closes it", confirming("a2"), "deselect", SHOT_IDS,
       "a2", 0, false, ""},
      {"duplicate without a selection does nothing", SHOT, "duplicate", SHOT_IDS, {}, 0, false, ""},
      {"duplicate places a selected copy at the front",
       selecting("a2"),
       "duplicate",
       {"a1", "a2", "a3", "a4"},
       "a4",
       1,
       false,
       ""},
      {"bring-to-front without a selection does nothing",
       SHOT,
       "bring-to-front",
       SHOT_IDS,
       {},
       0,
       false,
       ""},
      {"bring-to-front moves to the very end",
       selecting("a1"),
       "bring-to-front",
       {"a2", "a3", "a1"},
       "a1",
       1,
       false,
       ""},
      {"bring-to-front on the last entry still records a step", selecting("a3"), "bring-to-front",
       SHOT_IDS, "a3", 1, false, ""},
      {"send-to-back without a selection does nothing",
       SHOT,
       "send-to-back",
       SHOT_IDS,
       {},
       0,
       false,
       ""},
      {"send-to-back moves beneath the picture",
       selecting("a3"),
       "send-to-back",
       {"a3", "a1", "a2"},
       "a3",
       1,
       false,
       ""},
      {"send-to-back on the first entry still records a step", selecting("a1"), "send-to-back",
       SHOT_IDS, "a1", 1, false, ""},
      {"zoom-fit changes the view, not the document", SHOT, "zoom-fit", SHOT_IDS, {}, 0, false, ""},
      // The file commands report on the message line; what they say is theirs.
      {"save reports", SHOT, "save", SHOT_IDS, {}, 0, false, nullptr},
      {"open reports", SHOT, "open", SHOT_IDS, {}, 0, false, nullptr},
      {"copy reports", SHOT, "copy", SHOT_IDS, {}, 0, false, nullptr},
      {"export-svg reports", SHOT, "export-svg", SHOT_IDS, {}, 0, false, nullptr},
      {"export-png reports", SHOT, "export-png", SHOT_IDS, {}, 0, false, nullptr},
      {"paste-image only explains", SHOT, "paste-image", SHOT_IDS, {}, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new editor for each row, so no history, selection or message carries over from the row
    // before.
    Harness h;
    c.setup(h);
    // Cleared after the setup, because the arranging commands and the start may have left a
    // message; what is read below belongs to the command alone.
    h.status.messageText.clear();
    // Measured after the setup too. With ONE_STEP it is 1, so an undo that leaves 0 gives the
    // expected -1.
    const std::size_t past = h.state().history.past().size();
    // The result says that the command exists, not that it changed anything: the rows that do
    // nothing expect true as well.
    ASSERT_TRUE(run(*h.editor, c.command));
    EXPECT_EQ(ids(h.state().doc), c.scene);
    EXPECT_EQ(h.state().selection, c.selection);
    // Both sizes are unsigned, so they are cast before subtracting; otherwise 0 - 1 after an undo
    // would wrap to a huge number.
    EXPECT_EQ(static_cast<long>(h.state().history.past().size()) - static_cast<long>(past),
              c.steps);
    EXPECT_EQ(h.state().confirming, c.confirming);
    // An empty text in the table is a demand for silence, while null only asks that something was
    // said.
    if (c.message) {
      EXPECT_EQ(h.status.messageText, c.message);
    } else {
      EXPECT_FALSE(h.status.messageText.empty()) << "a file command said nothing";
    }
  }
}

// Asks enabled directly instead of reading buttons. Each row names the commands that are on, and
// the rest of the ruled list must be off.
TEST(EditorCommands, EnabledRulesFollowTheStateOnEveryRepaint) {
  struct Case {
    const char* why;
    Arrange setup;
    std::vector<std::string> on;  // of undo, redo, delete, duplicate, bring-to-front,
                                  // send-to-back, clear
  };
  const Case cases[] = {
      {"a fresh editor", PLAIN, {}},
      {"a step to undo", ONE_STEP, {"undo", "clear"}},
      {"a step to redo", UNDONE, {"redo"}},
      {"a selection",
       selecting("a2"),
       {"delete", "duplicate", "bring-to-front", "send-to-back", "clear"}},
      {"a selection naming nothing", selecting("a9"), {"clear"}},
      {"only a backdrop", BACKDROP_ONLY, {}},
      {"an annotation sent beneath the picture makes the picture an annotation",
       [](Harness& h) {
         // Sending a3 to the back gives a3, a1, a2, and removing a2 leaves a3, a1. The picture is
         // no longer the first entry, so it has stopped being the backdrop.
         shot(h);
         toBack(h.state().doc, "a3");
         remove(h.state().doc, "a2");
       },
       {"clear"}},
  };
  const char* ruled[] = {"undo",           "redo",         "delete", "duplicate",
                         "bring-to-front", "send-to-back", "clear"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Harness h;
    c.setup(h);
    for (const char* id : ruled) {
      // An id not listed in the row is expected to be off, so a command enabled by mistake fails
      // as surely as one left disabled.
      const bool want = std::find(c.on.begin(), c.on.end(), id) != c.on.end();
      EXPECT_EQ(enabled(*h.editor, id), want) << id;
    }
    // Save has no rule of its own in this table and stays on in each arrangement, even with an
    // empty document.
    EXPECT_TRUE(enabled(*h.editor, "save"));
  }
}

// A group takes an id for itself and then one for each child in order. The original uses a1 to a3,
// so the copy gets a4, a5 and a6 and the next free number is 7.
TEST(EditorCommands, DuplicateRenumbersInWrittenOrderAndSharesStyles) {
  Harness h;
  Primitive shaft;
  shaft.role = "line";
  shaft.x1 = 0;
  shaft.y1 = 0;
  shaft.x2 = 50;
  shaft.y2 = 50;
  Primitive head;
  head.role = "polygon";
  head.points = {{50, 50}, {44, 48}, {48, 44}};
  commit(*h.editor, [&](GraphicDocument& doc) {
    placeGroup(doc, {{shaft, red()}, {head, Style{FillSet{std::string("#e5484d")}, {}}}});
  });
  // Counted before duplicating, so that an added style entry would show up below.
  const std::size_t styles = h.state().doc.styles.size();
  h.state().selection = "a1";
  ASSERT_TRUE(run(*h.editor, "duplicate"));
  const GraphicDocument& doc = h.state().doc;
  ASSERT_EQ(ids(doc), (std::vector<std::string>{"a1", "a4"}));
  // Refers into the live scene, so it is not read again after the undo at the end.
  const Primitive& copy = doc.scene.back();
  ASSERT_EQ(copy.children.size(), 2u);
  EXPECT_EQ(copy.children[0].id, "a5");
  EXPECT_EQ(copy.children[1].id, "a6");
  EXPECT_EQ(doc.nextId, 7);
  EXPECT_EQ(copy.children[0].style, doc.scene[0].children[0].style);
  EXPECT_EQ(copy.children[1].style, doc.scene[0].children[1].style);
  EXPECT_EQ(doc.styles.size(), styles);  // one style entry, two shapes
  EXPECT_EQ(h.state().selection, "a4");
  // A press on the copy's shaft finds the copy.
  EXPECT_EQ(owner(doc, "a5")->id, "a4");

  // The copy is the original moved 8 right and 8 down, under its new identifiers.
  Primitive expected = move(doc.scene.front(), 8, 8);
  // Only the ids are overwritten. The equality below therefore also requires each other field, in
  // the group and both children, to match the moved original.
  expected.id = "a4";
  expected.children[0].id = "a5";
  expected.children[1].id = "a6";
  EXPECT_EQ(copy, expected);
  EXPECT_NE(copy.children[0], doc.scene.front().children[0]);

  // Undo removes the copy and clears the selection.
  ASSERT_TRUE(run(*h.editor, "undo"));
  EXPECT_EQ(ids(h.state().doc), (std::vector<std::string>{"a1"}));
  EXPECT_EQ(h.state().selection, std::nullopt);
}

// Being the backdrop belongs to the entry's place in the document, so a copy placed at the front
// is an ordinary picture that clear would remove.
TEST(EditorCommands, DuplicatingTheBackdropGivesAnOrdinaryPicture) {
  Harness h;
  shot(h);
  h.state().selection = "a1";
  ASSERT_TRUE(run(*h.editor, "duplicate"));
  const GraphicDocument& doc = h.state().doc;
  const Primitive& copy = doc.scene.back();
  EXPECT_EQ(copy.id, "a4");
  // The backdrop lies at 0, 0, so the copy's offset of 8 shows directly in its coordinates.
  EXPECT_EQ(copy.x, 8);
  EXPECT_EQ(copy.y, 8);
  EXPECT_FALSE(isBackdrop(doc, &copy));
  EXPECT_EQ(copy.source.identity(), doc.scene.front().source.identity());  // shared, not copied
}

// Send-to-back makes the order a3, a1, a2. With the picture no longer first, nothing is spared as
// a backdrop and clear-now takes all three.
TEST(EditorCommands, ClearAfterSendingBeneathThePictureRemovesThePictureToo) {
  Harness h;
  shot(h);
  h.state().selection = "a3";
  run(*h.editor, "send-to-back");
  run(*h.editor, "clear");
  // Clear by itself only opens the confirmation; the scene changes with clear-now.
  ASSERT_TRUE(h.state().confirming);
  run(*h.editor, "clear-now");
  EXPECT_TRUE(h.state().doc.scene.empty());
  run(*h.editor, "undo");
  // One undo restores all three at once, in the order that send-to-back had left, so clearing is a
  // single step separate from the move.
  EXPECT_EQ(ids(h.state().doc), (std::vector<std::string>{"a3", "a1", "a2"}));
}

TEST(EditorCommands, CaptureExistsOnlyWhereTheHostCanCapture) {
  Harness page;
  // A command the platform lacks is refused just like an unknown name, with false.
  EXPECT_FALSE(run(*page.editor, "capture"));
  const std::vector<std::string_view> pageIds = actionIds(*page.editor);
  EXPECT_EQ(std::count(pageIds.begin(), pageIds.end(), "capture"), 0);
  // The number pins the whole list. Adding an action for the page means raising this count and the
  // 20 of the desktop program below.
  EXPECT_EQ(pageIds.size(), 17u);

  Harness shell(Platform{false, false, true});
  EXPECT_TRUE(run(*shell.editor, "capture"));
  EXPECT_FALSE(shell.status.messageText.empty());
  // The desktop program adds capture, Copy text and Settings… to the page's actions.
  EXPECT_EQ(actionIds(*shell.editor).size(), 20u);
  EXPECT_FALSE(run(*shell.editor, "no-such-command"));
}

}  // namespace
}  // namespace nestrel
