/*
 * Exercises the undo and redo stacks on whole-document snapshots. The caller records a document as
 * it stands before a change, edits its own live copy, then passes that copy to undo or redo. A
 * successful step returns the document to adopt and keeps the one passed in on the opposite stack,
 * so the tests assign the result back to live before stepping again. The last test pins down
 * ownership: snapshots share picture data with the live document and nothing else.
 */
#include "model/history.h"

#include <gtest/gtest.h>

#include <string>

#include "model/scene.h"
#include "model/styles.h"

namespace nestrel {
namespace {

Primitive rect(double x) {
  Primitive p;
  p.role = "rect";
  p.x = x;
  p.y = 0;
  p.width = 10;
  p.height = 10;
  return p;
}

Primitive picture(const ImageSource& source) {
  Primitive p = rect(0);
  p.role = "image";
  p.source = source;
  return p;
}

Style red() {
  return Style{std::nullopt, StrokeSet{std::string("#e5484d"), 3}};
}

// A document whose title tells the snapshots apart.
GraphicDocument titled(int n) {
  return newDocument({.title = "doc " + std::to_string(n)});
}

TEST(HistoryStacks, LimitDropsTheOldest) {
  History history;
  EXPECT_EQ(history.limit(), 100u);
  // One record more than the limit of 100, so "doc 1" falls off the front and "doc 2" becomes the
  // oldest.
  for (int n = 1; n <= 101; ++n) history.record(titled(n));
  ASSERT_EQ(history.past().size(), 100u);
  EXPECT_EQ(history.past().front().title, "doc 2");
  EXPECT_EQ(history.past().back().title, "doc 101");

  History small(2);
  for (int n = 1; n <= 3; ++n) small.record(titled(n));
  ASSERT_EQ(small.past().size(), 2u);
  EXPECT_EQ(small.past().front().title, "doc 2");

  // Undoing everything walks back to the oldest kept step and no further.
  GraphicDocument live = titled(4);
  // The first undo returns "doc 3" and keeps "doc 4" for redo; the second returns "doc 2" and
  // keeps "doc 3". That leaves two redo entries and nothing to undo.
  for (const char* expected : {"doc 3", "doc 2"}) {
    auto back = small.undo(live);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, expected);
    live = *back;
  }
  EXPECT_FALSE(small.undo(live));
  EXPECT_EQ(small.future().size(), 2u);
  EXPECT_LE(small.past().size() + small.future().size(), 4u);
}

TEST(HistoryStacks, NothingToTake) {
  History history;
  const GraphicDocument live = titled(1);
  EXPECT_FALSE(history.canUndo());
  EXPECT_FALSE(history.canRedo());
  EXPECT_FALSE(history.undo(live));
  EXPECT_FALSE(history.redo(live));
  EXPECT_TRUE(history.past().empty());
  EXPECT_TRUE(history.future().empty()) << "a refused step must not keep the live document";
}

TEST(HistoryStacks, EveryChangeThroughItIsCounted) {
  History history(2);
  GraphicDocument live = titled(0);
  EXPECT_EQ(history.changes(), 0u);
  history.record(titled(1));
  history.record(titled(2));
  history.record(titled(3));  // beyond the limit: still a change
  EXPECT_EQ(history.changes(), 3u);
  // Dereferencing unchecked is fine here: three records at a limit of 2 leave two steps to undo.
  // Three records, one undo and one redo make the count of 5.
  live = *history.undo(live);
  live = *history.redo(live);
  EXPECT_EQ(history.changes(), 5u);
  EXPECT_FALSE(history.redo(live));
  EXPECT_EQ(history.changes(), 5u) << "a step that could not be taken changed nothing";
}

TEST(HistoryStacks, UndoRedoRoundTrip) {
  History history;
  GraphicDocument live = newDocument();
  // Recorded before the edit, because undo returns the recorded state; recording after place would
  // make the undone scene hold the rectangle.
  history.record(live);
  place(live, rect(1), red());
  const GraphicDocument drawn = live;

  auto undone = history.undo(live);
  ASSERT_TRUE(undone);
  EXPECT_TRUE(undone->scene.empty());
  EXPECT_TRUE(undone->styles.empty());
  EXPECT_FALSE(history.canUndo());
  EXPECT_TRUE(history.canRedo());
  live = *undone;

  auto redone = history.redo(live);
  ASSERT_TRUE(redone);
  EXPECT_EQ(*redone, drawn);
  EXPECT_TRUE(history.canUndo());
  EXPECT_FALSE(history.canRedo());
}

TEST(HistoryStacks, NewChangeDiscardsRedo) {
  History history;
  GraphicDocument live = titled(1);
  history.record(live);
  live = titled(2);
  live = *history.undo(live);
  ASSERT_TRUE(history.canRedo());
  // The undo above put "doc 2" on the redo stack. Recording starts a new branch, so that entry
  // must go or redo would jump to a state that no longer follows from live.
  history.record(live);
  EXPECT_TRUE(history.future().empty());
  EXPECT_FALSE(history.redo(live));
}

TEST(HistoryStacks, UndoTakesBackTheIdentifier) {
  History history;
  GraphicDocument live = newDocument();
  history.record(live);
  place(live, rect(1));
  live = *history.undo(live);
  // The identifier counter is part of the document, so undo winds it back too and the next shape
  // is "a1" again.
  EXPECT_EQ(place(live, rect(2)).id, "a1");
}

TEST(HistorySharing, SnapshotsShareSourcesAndNothingElse) {
  const ImageSource backdrop(std::string(2 << 20, 'A'));
  const ImageSource inset("data:image/png;base64,BBBB");
  GraphicDocument live = withBackdrop(backdrop, 800, 600);
  // The backdrop is a1, the group a2, its children a3 and a4, and the rectangle placed after the
  // first record is a5.
  placeGroup(live, {{picture(inset), std::nullopt}, {rect(5), red()}});

  History history;
  history.record(live);
  place(live, rect(20), red());
  history.record(live);

  for (const GraphicDocument& snapshot : history.past()) {
    EXPECT_EQ(snapshot.scene[0].source.identity(), backdrop.identity());
    EXPECT_EQ(snapshot.scene[1].children[0].source.identity(), inset.identity());
  }
  // Copies taken before the edits below, to compare the stored snapshots against afterwards.
  const GraphicDocument first = history.past()[0];
  const GraphicDocument second = history.past()[1];

  // Move, restyle, remove, replace the picture: none of it reaches a snapshot.
  live.scene[1].children[1].x = 99;
  live.scene[2].style = intern(live, Style{FillSet{std::string("#000000")}, std::nullopt});
  // Edits a table entry in place rather than adding one, which would show in the snapshots if they
  // shared the style table.
  live.styles.begin()->second.stroke = StrokeSet{std::string("#ffffff"), 9};
  live.scene[0].source = ImageSource("data:,other");
  remove(live, "a5");
  live.nextId = 50;
  EXPECT_EQ(history.past()[0], first);
  EXPECT_EQ(history.past()[1], second);
  EXPECT_EQ(history.past()[0].scene[0].source.identity(), backdrop.identity());

  // What undo hands back is the caller's alone.
  GraphicDocument restored = *history.undo(live);
  restored.scene[1].children[0].x = 7;
  // live was not reassigned after this undo, so it must still equal the entry kept for redo.
  EXPECT_EQ(history.future().back(), live);
  EXPECT_EQ(history.past()[0], first);
  EXPECT_EQ(restored.scene[0].source.identity(), backdrop.identity());
}

}  // namespace
}  // namespace nestrel
