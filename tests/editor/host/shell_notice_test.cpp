// What the desktop program hears of the document and offers around it: a notice per change (for
// its recovery copy), never one for a repaint that changed nothing; a recovered document opened
// without a file; and "Settings…", offered inside the desktop program only.
#include <gtest/gtest.h>

#include <algorithm>

#include "../host_doubles.h"
#include "../support.h"
#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/drawing/gestures.h"
#include "editor/host/host_bridge.h"
#include "editor/repaint/paint.h"
#include "files/writer.h"
#include "model/scene.h"

namespace nestrel::editortest {
namespace {

// Joins the harness's editor to in-memory files and a recording shell. The shell is attached even
// when inShell is false, so a test of the plain page can check that nothing reaches it.
struct NoticeHost : Harness {
  FakeFiles files;
  FakeShell shell;
  explicit NoticeHost(bool inShell) : Harness(Platform{false, false, inShell}) {
    attachHost(*editor, files, &shell);
  }
  // One drag of pointer 1 from (100, 100) to (220, 180). The last move and the release share a
  // position, so the release itself adds no further movement.
  void drawRect() {
    arm(*editor, "rect");
    pointer(*editor, pointerAt(PointerPhase::Down, 1, 100, 100));
    pointer(*editor, pointerAt(PointerPhase::Move, 1, 160, 140));
    pointer(*editor, pointerAt(PointerPhase::Move, 1, 220, 180));
    pointer(*editor, pointerAt(PointerPhase::Up, 1, 220, 180));
  }
};

TEST(ShellNotice, EachChangeIsToldOnceAndARepaintAloneIsNot) {
  NoticeHost host(true);
  EXPECT_EQ(host.shell.changes, 0) << "the start document is no change";
  // told is the running total of notices after the step, not the number that step adds. Undo is
  // the second change, so its row says 2.
  struct Step {
    std::function<void(NoticeHost&)> act;
    int told;
    const char* why;
  };
  // The rows share one host and depend on their order: undo needs the rectangle drawn before it,
  // the first redo needs that undo, and the second finds nothing left to redo.
  const Step steps[] = {
      {[](NoticeHost& h) { paint(*h.editor); }, 0, "a repaint of the same document"},
      {[](NoticeHost& h) { h.drawRect(); }, 1, "a drawn rectangle, told at its release"},
      {[](NoticeHost& h) { run(*h.editor, "zoom-fit"); }, 1, "the view is no part of the document"},
      {[](NoticeHost& h) { run(*h.editor, "undo"); }, 2, "undo"},
      {[](NoticeHost& h) { run(*h.editor, "redo"); }, 3, "redo"},
      {[](NoticeHost& h) { run(*h.editor, "redo"); }, 3, "a redo with nothing to redo"},
      {[](NoticeHost& h) { titleChanged(*h.editor, "Renamed"); }, 4, "a new title"},
  };
  for (const Step& step : steps) {
    step.act(host);
    EXPECT_EQ(host.shell.changes, step.told) << step.why;
  }
  // FakeShell counts notices in changes and records invoked commands in calls, so an empty calls
  // shows that no notice went out through invoke.
  EXPECT_TRUE(host.shell.calls.empty()) << "a notice is no command that waits for an answer";
}

TEST(ShellNotice, ARecoveredDocumentOpensWithoutAFile) {
  NoticeHost host(true);
  GraphicDocument doc = newDocument({.title = "Shot"});
  const std::string text = write(doc);
  // An opened document arrives as one JSON object of path, name and text. The empty path is what
  // marks it as having no file behind it.
  opened(*host.editor,
         Json{JsonObject{
             {"path", Json{""}}, {"name", Json{"Shot (recovered)"}}, {"text", Json{text}}}});
  EXPECT_EQ(host.editor->state.doc.title, "Shot");
  EXPECT_FALSE(host.editor->state.fileHandle) << "Save would write over a file named \"\"";
  EXPECT_EQ(host.status.messageText, "opened Shot (recovered)");
  EXPECT_EQ(host.shell.changes, 1) << "a recovered document is unsaved work";

  // The same text with a real path: now the path itself becomes the file handle.
  opened(*host.editor, Json{JsonObject{{"path", Json{"/home/ada/shot.tolv"}},
                                       {"name", Json{"shot.tolv"}},
                                       {"text", Json{text}}}});
  EXPECT_EQ(host.editor->state.fileHandle, std::optional<std::string>("/home/ada/shot.tolv"));
}

TEST(ShellNotice, SettingsAreOfferedInsideTheShellOnly) {
  const auto offered = [](const Editor& editor) {
    const std::vector<const CommandRow*> rows = barCommands(editor);
    return std::any_of(rows.begin(), rows.end(),
                       [](const CommandRow* row) { return row->id == "settings"; });
  };
  NoticeHost page(false);
  EXPECT_FALSE(offered(*page.editor)) << "no control for what a page cannot do";
  EXPECT_FALSE(run(*page.editor, "settings"));
  EXPECT_FALSE(key(*page.editor, KeyEvent{",", {.ctrl = true}}));
  // Neither count can be negative, so a sum of zero means both are zero.
  EXPECT_EQ(page.shell.changes + static_cast<int>(page.shell.calls.size()), 0);

  NoticeHost shell(true);
  EXPECT_TRUE(offered(*shell.editor));
  EXPECT_TRUE(key(*shell.editor, KeyEvent{",", {.ctrl = true}}));
  // Stops the test here if nothing was recorded, since the next lines index calls[0].
  ASSERT_EQ(shell.shell.calls.size(), 1u);
  EXPECT_EQ(shell.shell.calls[0].command, "open_settings");
  EXPECT_TRUE(shell.shell.calls[0].args.empty());
  // Scripted only after the first call, which was therefore answered with the default null and did
  // not fail.
  shell.shell.fails["open_settings"] = "nestrel was not found beside the editor";
  // run still returns true when the shell fails: the result says the command was taken, and the
  // failure shows only in the status line.
  EXPECT_TRUE(run(*shell.editor, "settings"));
  EXPECT_EQ(shell.status.messageText,
            "could not open the settings: nestrel was not found beside the editor");
  EXPECT_EQ(shell.status.kind, "bad");
}

}  // namespace
}  // namespace nestrel::editortest
