// The editor's "Copy text": offered only inside the shell, which reads the backdrop's picture as a
// PNG file of its pixels; what the status line says for each way it can end.
#include <gtest/gtest.h>

#include <algorithm>

#include "../caret_support.h"
#include "../host_doubles.h"
#include "../support.h"
#include "editor/chrome/chrome.h"
#include "editor/chrome/commands.h"
#include "editor/host/host_bridge.h"
#include "editor/pictures/copy_text.h"
#include "model/scene.h"

namespace nestrel::editortest {
namespace {

// An editor with a picture cutter that waits for the test, and a scripted shell or none.
struct Reader {
  // The ports are declared before the editor, so the editor is destroyed first and never outlives
  // what it was given to use.
  FakeSurface surface;
  FakeStatus status;
  FakeTimers timers;
  FakeTheme theme;
  FakeChrome chrome;
  // Keeps each cut request until the test calls its done, so the state between asking and
  // answering can be checked.
  HeldPictures pictures;
  FakeFiles files;
  FakeShell shell;
  std::unique_ptr<Editor> editor;

  explicit Reader(bool inShell) {
    Ports ports{surface, status, timers, theme, chrome};
    // Must be set before the editor is built, because the editor receives the ports in its
    // constructor.
    ports.pictures = &pictures;
    editor = std::make_unique<Editor>(ports, Platform{false, false, inShell});
    resize(*editor, {0, 48, 1000, 700});
    start(*editor);
    attachHost(*editor, files, &shell);
  }
  // Puts a 40 by 30 document with a backdrop straight into the state, without a commit. The small
  // size matters below, where the picture is said to decode to far more pixels.
  void shot() {
    editor->state.doc = withBackdrop(ImageSource("data:image/jpeg;base64,/9j/"), 40, 30, "Shot");
  }
};

bool offersButton(const Editor& editor) {
  const std::vector<const CommandRow*> rows = barCommands(editor);
  return std::any_of(rows.begin(), rows.end(),
                     [](const CommandRow* row) { return row->id == "copy-text"; });
}

// Two separate conditions: outside the shell the command does not exist, while inside it without a
// picture it is shown but disabled.
TEST(CopyText, OnlyInsideTheShellAndOnlyOverAPicture) {
  Reader page(false);
  page.shot();
  EXPECT_FALSE(can(*page.editor, "read-text"));
  EXPECT_FALSE(offersButton(*page.editor)) << "no control for what a page cannot do";
  EXPECT_FALSE(run(*page.editor, "copy-text"));
  EXPECT_FALSE(key(*page.editor, KeyEvent{"t", {.shift = true, .ctrl = true}}));
  EXPECT_TRUE(page.pictures.requests.empty());

  Reader inShell(true);
  EXPECT_TRUE(offersButton(*inShell.editor));
  EXPECT_FALSE(enabled(*inShell.editor, "copy-text"));
  // A disabled command still counts as taken: run returns true and explains itself in the status
  // line, yet asks the shell for nothing.
  EXPECT_TRUE(run(*inShell.editor, "copy-text"));
  EXPECT_EQ(inShell.status.messageText, COPY_TEXT_UNREADY);
  EXPECT_TRUE(inShell.shell.calls.empty());
  inShell.shot();
  EXPECT_TRUE(enabled(*inShell.editor, "copy-text"));
  EXPECT_TRUE(key(*inShell.editor, KeyEvent{"T", {.shift = true, .ctrl = true}}));
  // The count is one, not two, because the earlier run without a picture made no request.
  EXPECT_EQ(inShell.pictures.requests.size(), 1u) << "Ctrl+Shift+T reads too";
}

TEST(CopyText, TheWholePictureGoesToTheShellAsPng) {
  // Each row sets either the number of lines the shell answers or the failure it gives. The
  // undecodable row has an answer too, but it is not used, since the shell is not called.
  struct Case {
    PictureCut cut;
    std::optional<double> lines;  // the shell's answer, or its failure below
    std::optional<std::string> failure;
    std::string message;
    std::string kind;
  };
  // The cutter hands back a data URL, while the shell is expected to receive the bytes it encodes.
  const PictureCut png{PictureCut::Status::Done, "data:image/png;base64,iVBORw0KGgo="};
  const std::string missing =
      "reading text needs the language data for eng: install the Debian package "
      "tesseract-ocr-eng";
  const Case cases[] = {
      {png, 3, std::nullopt, "copied 3 lines of text", "info"},
      {png, 1, std::nullopt, "copied 1 line of text", "info"},
      {png, 0, std::nullopt, "no text found", "info"},
      {png, std::nullopt, missing, "could not copy the text: " + missing, "bad"},
      {{PictureCut::Status::Undecodable, ""},
       0,
       std::nullopt,
       "could not copy the text: the browser could not decode the picture",
       "bad"},
  };
  for (const Case& c : cases) {
    Reader reader(true);
    reader.shot();
    if (c.lines) reader.shell.answers["copy_text"] = Json{JsonObject{{"lines", Json{*c.lines}}}};
    if (c.failure) reader.shell.fails["copy_text"] = *c.failure;
    run(*reader.editor, "copy-text");
    // Checked before done is called, so this is the message shown while the cut is still pending.
    EXPECT_EQ(reader.status.messageText, "reading the text in the picture…");
    ASSERT_EQ(reader.pictures.requests.size(), 1u);
    HeldPictures::Request& request = reader.pictures.requests[0];
    EXPECT_EQ(request.source, ImageSource("data:image/jpeg;base64,/9j/"));
    // The plan is a function of the decoded size. Given 1920 by 1080 it must return that whole
    // area, although the document is only 40 by 30.
    EXPECT_EQ(request.plan({1920, 1080}), (PixelCut{0, 0, 1920, 1080}))
        << "every pixel, at the picture's own size, whatever the document's";
    // Completes the cut. The fake shell answers within the call, so the final message can be read
    // on the next line.
    request.done(c.cut);
    EXPECT_EQ(reader.status.messageText, c.message);
    EXPECT_EQ(reader.status.kind, c.kind);
    if (c.cut.status == PictureCut::Status::Done) {
      ASSERT_EQ(reader.shell.calls.size(), 1u);
      EXPECT_EQ(reader.shell.calls[0].command, "copy_text");
      // The shell gets the picture as raw bytes beside the arguments, not as the text of the data
      // URL.
      EXPECT_EQ(reader.shell.calls[0].bytes, std::string("\x89PNG\r\n\x1a\n", 8));
    } else {
      EXPECT_TRUE(reader.shell.calls.empty());
    }
  }
}

}  // namespace
}  // namespace nestrel::editortest
