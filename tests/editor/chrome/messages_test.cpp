/*
 * Checks how long a status message stays, moving the harness's timers by hand in milliseconds.
 * Building the editor already shows a welcome with a fade pending, and later tests rely on that
 * timer still running when they call say.
 */
#include <gtest/gtest.h>

#include "../support.h"
#include "editor/chrome/messages.h"
#include "editor/state/startup.h"

namespace nestrel {
namespace {

using editortest::Harness;

TEST(EditorMessages, TheWelcomeFadesAfterSixSeconds) {
  Harness h;
  EXPECT_EQ(h.status.messageText,
            "nestrel — 11 tools, and the document you are editing is a @vocab/graphic/v0 document");
  EXPECT_EQ(h.status.kind, "info");
  h.timers.advance(5999);
  EXPECT_FALSE(h.status.messageText.empty());
  h.timers.advance(1);
  EXPECT_EQ(h.status.messageText, "");
}

TEST(EditorMessages, ALaterInfoRestartsTheFade) {
  Harness h;
  h.timers.advance(4000);
  say(*h.editor, "saved");
  // Now at 8000, past the welcome's deadline of 6000 but short of the new message's 10000.
  h.timers.advance(4000);
  EXPECT_EQ(h.status.messageText, "saved");  // the welcome's fade did not take it
  h.timers.advance(2000);
  EXPECT_EQ(h.status.messageText, "");
}

TEST(EditorMessages, WarningsAndFailuresStayUntilReplaced) {
  for (MessageKind kind : {MessageKind::Warn, MessageKind::Bad}) {
    Harness h;
    h.timers.advance(3000);
    say(*h.editor, "that has no stroke to widen", kind);
    h.timers.advance(60000);
    EXPECT_EQ(h.status.messageText, "that has no stroke to widen");
    EXPECT_EQ(h.status.kind, kindName(kind));
    // The info that replaces it takes its class and fades in turn.
    say(*h.editor, "cleared");
    EXPECT_EQ(h.status.kind, "info");
    h.timers.advance(6000);
    EXPECT_EQ(h.status.messageText, "");
  }
}

TEST(EditorMessages, AnEmptyInfoSchedulesNothing) {
  Harness h;
  say(*h.editor, "");
  // The welcome had a fade pending, so an empty list means this call cancelled that one as well as
  // adding none.
  EXPECT_TRUE(h.timers.pending.empty());
}

}  // namespace
}  // namespace nestrel
