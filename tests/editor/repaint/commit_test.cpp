/*
 * Checks that a change made through commit either becomes exactly one undo step or leaves no
 * trace. The tests run changes on an editor over recording ports, then compare the document, the
 * history's two stacks and what the page was sent. The title field is covered too, since it goes
 * into the same history.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../support.h"
#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/repaint/commit.h"
#include "model/scene.h"

namespace nestrel {
namespace {

using editortest::Harness;
using editortest::red;
using editortest::square;

TEST(EditorCommit, EveryCommitIsOneUndoStepAndUndoWalksThemBack) {
  Harness h;
  Editor& e = *h.editor;
  for (int i = 0; i < 3; ++i) {
    // Squares go to x = 0, 10 and 20, and the history must grow by one each time.
    commit(e, [i](GraphicDocument& doc) { place(doc, square(10.0 * i), red()); });
    EXPECT_EQ(h.state().history.past().size(), static_cast<std::size_t>(i + 1));
  }
  EXPECT_EQ(h.surface.keys("art"), (std::vector<std::string>{"a1", "a2", "a3"}));
  run(e, "undo");
  EXPECT_EQ(h.state().doc.scene.size(), 2u);
  EXPECT_EQ(h.surface.keys("art"), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_TRUE(h.state().history.canRedo());
  // A committed action after an undo empties the redo stack.
  commit(e, [](GraphicDocument& doc) { doc.title = "Notes"; });
  EXPECT_FALSE(h.state().history.canRedo());
  EXPECT_EQ(h.status.titleText, "Notes");
}

TEST(EditorCommit, AChangeThatThrowsLeavesEverythingAsItWas) {
  Harness h;
  Editor& e = *h.editor;
  commit(e, [](GraphicDocument& doc) { place(doc, square(0), red()); });
  commit(e, [](GraphicDocument& doc) { place(doc, square(40), red()); });
  // Undoing one of the two commits leaves one step on each stack, so the checks below would notice
  // if the failed change had added a step or emptied the redo stack.
  run(e, "undo");
  const GraphicDocument before = h.state().doc;
  EXPECT_THROW(commit(e,
                      [](GraphicDocument& doc) {
                        doc.scene.clear();
                        throw std::runtime_error("half-way");
                      }),
               std::runtime_error);
  EXPECT_EQ(h.state().doc, before);
  EXPECT_EQ(h.state().history.past().size(), 1u);
  EXPECT_TRUE(h.state().history.canRedo());
}

TEST(EditorCommit, TheTitleFieldCommitsOnceAndAnEmptyTitleIsUntitled) {
  Harness h;
  titleChanged(*h.editor, "Bug report");
  EXPECT_EQ(h.state().doc.title, "Bug report");
  titleChanged(*h.editor, "");
  EXPECT_EQ(h.state().doc.title, "Untitled");
  EXPECT_EQ(h.status.titleText, "Untitled");
  // The replacement of the empty title counts as a step of its own.
  EXPECT_EQ(h.state().history.past().size(), 2u);
  run(*h.editor, "undo");
  EXPECT_EQ(h.state().doc.title, "Bug report");
}

}  // namespace
}  // namespace nestrel
