// When the editor program starts and ends around captures, and how long a capture waits for it.
#include <gtest/gtest.h>

#include "core/editor_life.h"

namespace nestrel {
namespace {

using namespace std::chrono_literals;
// Checks the rules for when the editor is started, kept or ended, as plain calls on an EditorLife
// value with the time passed in, so no test sleeps or launches a process. A test reports events
// such as editorStarted or editorHidden and compares the EditorAction or bool that comes back. A
// Start is only an answer: the test has to report editorStarted itself before it goes on. T0 is
// the clock's epoch, and the other moments are offsets from it.
const LifeClock::time_point T0{};

TEST(EditorLife, ACaptureStartsTheEditorEarlyAndACancelEndsOnlyThatOne) {
  struct Case {
    bool running, visible, unsaved;
    EditorAction atOverlay, atCancel;
    const char* why;
  };
  const Case cases[] = {
      {false, false, false, EditorAction::Start, EditorAction::End,
       "started for the capture: nobody needs it after a cancel"},
      {true, true, false, EditorAction::None, EditorAction::None, "open before: it stays"},
      {true, false, false, EditorAction::None, EditorAction::None,
       "running hidden before: its own idle limit ends it, not the cancel"},
      {true, false, true, EditorAction::None, EditorAction::None, "unsaved work stays"},
  };
  for (const Case& c : cases) {
    EditorLife life;
    if (c.running) {
      editorStarted(life, T0);
      if (c.visible) editorShown(life);
      life.unsaved = c.unsaved;
    }
    EXPECT_EQ(overlayShown(life), c.atOverlay) << c.why;
    // Only a Start is followed by the report that the editor runs. In the other cases it ran
    // before the overlay, which is what the cancel must tell apart.
    if (c.atOverlay == EditorAction::Start) editorStarted(life, T0);
    EXPECT_EQ(captureCancelled(life), c.atCancel) << c.why;
  }
}

TEST(EditorLife, ADeliveredCaptureKeepsTheEditorItStarted) {
  EditorLife life;
  ASSERT_EQ(overlayShown(life), EditorAction::Start);
  editorStarted(life, T0);
  // The first case above is the same run without captureDelivered and editorShown, and there the
  // cancel answers End.
  captureDelivered(life);
  editorShown(life);
  EXPECT_EQ(captureCancelled(life), EditorAction::None) << "a later capture's cancel";
}

TEST(EditorLife, AHiddenEditorEndsAfterAMinuteOnlyWhenNothingIsUnsaved) {
  struct Case {
    bool unsaved, visible;
    std::chrono::seconds after;
    bool ends;
    const char* why;
  };
  const Case cases[] = {
      {false, false, 59s, false, "not yet a minute"},
      {false, false, 60s, true, "a minute hidden with nothing unsaved"},
      {true, false, 3600s, false, "unsaved marks keep it however long"},
      {false, true, 3600s, false, "shown on screen"},
  };
  for (const Case& c : cases) {
    EditorLife life;
    editorStarted(life, T0);
    editorShown(life);
    editorHidden(life, T0);
    // Showing it again has to stop the idle count begun by the hide, or the 3600 s case would end
    // an editor that is on screen.
    if (c.visible) editorShown(life);
    life.unsaved = c.unsaved;
    // The limit is inclusive: 59 s is too early and exactly 60 s is enough.
    EXPECT_EQ(idleEditorEnds(life, T0 + c.after), c.ends) << c.why;
  }
}

TEST(EditorLife, TheMinuteCountsFromTheFirstHideAndAShowRestartsIt) {
  EditorLife life;
  editorStarted(life, T0);
  editorShown(life);
  editorHidden(life, T0);
  // If this second hide restarted the count, the minute would run to 90 s and the check at 60 s
  // would fail.
  editorHidden(life, T0 + 30s);
  EXPECT_TRUE(idleEditorEnds(life, T0 + 60s)) << "hidden twice: from the first";
  editorShown(life);
  editorHidden(life, T0 + 100s);
  // The count now starts at 100 s, so 130 s is only 30 s hidden, and 160 s is exactly the minute.
  EXPECT_FALSE(idleEditorEnds(life, T0 + 130s));
  EXPECT_TRUE(idleEditorEnds(life, T0 + 160s));
  editorEnded(life);
  // The last hide is 900 s old by now, so only the report that the editor ended can make this
  // false.
  EXPECT_FALSE(idleEditorEnds(life, T0 + 1000s)) << "nothing runs to end";
}

TEST(CaptureWait, OnlyAShownEditorIsWaitedFor) {
  EXPECT_FALSE(captureWait(false).forEditor);
  EXPECT_EQ(captureWait(false).limit, 0ms);
  EXPECT_TRUE(captureWait(true).forEditor);
  EXPECT_EQ(captureWait(true).limit, 220ms) << "never longer than the old fixed wait";
}

}  // namespace
}  // namespace nestrel
